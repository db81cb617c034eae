// A world-state blob whose zone states are applied to their zones as they
// are generated: block edits at any coordinates, objects of any box.
#include "fuzz/promises.h"
#include "fuzz/zone_promises.h"
#include "world/world.h"

#include <map>
#include <tuple>

namespace {

zarn::World& world()
{
    static zarn::World w;
    return w;
}

bool sameMatter(zarn::Block a, zarn::Block b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.type == b.type &&
           a.light == b.light;
}

void checkApplied(const zarn::Zone& zone, const zarn::ZoneState& saved)
{
    // The last edit of every block in the zone stands, whatever marking did
    // to its flags.
    std::map<std::tuple<int32_t, int32_t, int32_t>, zarn::Block> last;
    for (const zarn::BlockEdit& edit : saved.blockEdits)
        last[{edit.x, edit.y, edit.z}] = edit.newBlock;
    for (const auto& [at, block] : last) {
        const auto& [x, y, z] = at;
        if (!zone.containsBlock(x, y) || z < zarn::lowestBlockHeight || z > zarn::highestBlockHeight)
            continue;
        if (block.type != zarn::BlockType::empty)
            FUZZ_CHECK(sameMatter(zone.getBlock(x, y, z), block));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = [] {
        world().initialise(1, "fuzz");
        return true;
    }();
    FUZZ_CHECK(initialised);
    zarn::WorldState state;
    zarn::ByteBuffer blob(std::vector<uint8_t>(data, data + size));
    if (!zarn::SaveSerializer(blob).loadWorldState(state))
        return 0;
    world().worldState = std::move(state);
    int applied = 0;
    for (const auto& [key, saved] : world().worldState.zoneStates) {
        if (applied++ == 2)
            break;
        zarn::Zone zone(&world(), key.first, key.second);
        world().applySavedZoneState(zone);
        zone.rebuildObjectIndex();
        zone.markObjectBlocks();
        fuzz::checkColumns(zone);
        fuzz::checkMarks(zone);
        checkApplied(zone, saved);
    }
    return 0;
}
