#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/records/creature.h"
#include "world/world.h"

namespace zarn::test {

// A creature of a kind at a place given in whole blocks.
inline Creature* makeCreature(int64_t id, uint8_t kind, double bx = 0, double by = 0, double bz = 0)
{
    auto* c = new Creature(id);
    c->entity.kind = kind;
    c->entity.position = {static_cast<int64_t>(bx * 65536.0), static_cast<int64_t>(by * 65536.0),
                          static_cast<int64_t>(bz * 65536.0)};
    return c;
}

// A player creature with a progress record, registered as the local player.
inline Creature* addLocalPlayer(World& world, int64_t id = 1, double bx = 0, double by = 0)
{
    Creature* me = makeCreature(id, creature_kind::kPlayer, bx, by, 0);
    me->player = std::make_unique<PlayerRecord>();
    world.addCreature(std::unique_ptr<zarn::Creature>(me));
    world.localPlayer = me;
    return me;
}

// A folder of its own under the system's temporary folder, removed at the end.
struct TemporaryFolder {
    TemporaryFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dravenmoor-world-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

} // namespace zarn::test
