/*
 * Collects the spots where things can later be put and files them in the zone's spawnPositions by
 * cell and kind. registerSpawnPositions picks one random column from every 2 × 2 square, and
 * registerColumn climbs it and sorts its spaces by the ground beneath them. The zone's blocks must
 * be in place beforehand, since they decide the kinds. nearestSpawnPosition later reads the same
 * lists.
 */
#include <cmath>

#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/population_seams.h"
#include "worldgen/population/zone_population.h"

namespace zarn {

namespace {

constexpr int64_t unitsPerBlock = fixedOne;

bool isStandableGround(const Block& below)
{
    // The listed types are refused outright; for the others the block's own flag decides.
    switch (below.type) {
    case 0: case 2: case 3: case 7: case 8: case 11: case 17: case 19:
        return false;
    default:
        return !below.hasFlag(BlockFlag::notStandable);
    }
}

bool isSoftGround(uint8_t type)
{
    return type == 4 || type == 5 || type == 9 || type == 10 || type == 14;
}

void registerSpot(Zone& zone, int32_t cx, int32_t cy, int32_t kind, const WorldPosition& p)
{
    zone.spawnPositions[SpawnKey{cx, cy, kind}].push_back(p);
}

// Every spot of one column, from the ground under its base upward.
void registerColumn(Zone& zone, int32_t x, int32_t y)
{
    const Field* column = zone.columnAt(x, y);
    const int32_t cx = blockToCell(x), cy = blockToCell(y);
    // Starts at -1 so that the column's lowest block is tried as a space too, and ends with the
    // space above the top one. With baseHeight 10, i = -1 gives z = 10. getBlock is therefore
    // asked for one index beyond either end.
    for (int32_t i = -1; i < column->blockCount(); ++i) {
        const int32_t z = column->baseHeight + i + 1;
        const Block below = column->getBlock(i);
        const Block space = column->getBlock(i + 1);
        const WorldPosition p = blockSpot(x, y, z);
        // Stands apart from the tests below: a river-bed spot needs neither standable ground nor
        // headroom.
        if (column->river > 0.5f && below.isFilled() && space.type == BlockType::water)
            registerSpot(zone, cx, cy, 18, p);
        if (space.isFilled())
            continue;
        // Kind 0 takes any unfilled space, even in mid-air. The kinds below also need standable
        // ground and headroom.
        registerSpot(zone, cx, cy, 0, p);
        if (!isStandableGround(below) || !zoneHasHeadroom(zone, x, y, z, 1))
            continue;
        const uint8_t t = below.type;
        // The first branch that fits wins, so ground of type 18 gives kind 5 even where the space
        // is flagged as shrine ground.
        if (t == 18) {
            registerSpot(zone, cx, cy, 5, p);
        } else if (t >= 23 && t <= 30) {
            // Ground types 23 to 30 become kinds 7 to 14.
            registerSpot(zone, cx, cy, t - 16, p);
        } else if (space.hasFlag(BlockFlag::shrineGround)) {
            registerSpot(zone, cx, cy, 6, p);
        } else if (space.hasFlag(BlockFlag::dry)) {
            registerSpot(zone, cx, cy, 2, p);
        } else if (z > 0 && !below.hasFlag(BlockFlag::dry)) {
            registerSpot(zone, cx, cy, 1, p);
            // Kinds 16 and 17 come on top of kind 1, so one spot can stand in several lists.
            if (isSoftGround(t) && space.type != BlockType::water)
                registerSpot(zone, cx, cy, 16, p);
            if (t == BlockType::rock)
                registerSpot(zone, cx, cy, 17, p);
        }
    }
}

} // namespace

WorldPosition blockSpot(int32_t x, int32_t y, int32_t z)
{
    // The middle of the block in x and y, but its bottom in z, where feet rest.
    return WorldPosition{int64_t{x} * unitsPerBlock + unitsPerBlock / 2,
                         int64_t{y} * unitsPerBlock + unitsPerBlock / 2, int64_t{z} * unitsPerBlock};
}

void registerSpawnPositions(const World&, Zone& zone)
{
    for (int32_t x0 = 0; x0 < Zone::size; x0 += 2) {
        for (int32_t y0 = 0; y0 < Zone::size; y0 += 2) {
            platform::clock::yieldProcessor();
            // The draw for x comes before the one for y; swapping them would move the spots of the
            // same seed.
            const int32_t x = Zone::size * zone.zoneX + x0 + (zarn::rand() & 1);
            const int32_t y = Zone::size * zone.zoneY + y0 + (zarn::rand() & 1);
            registerColumn(zone, x, y);
        }
    }
    // The arrays grew a spot at a time and are kept as long as the zone.
    for (auto& [key, spots] : zone.spawnPositions)
        spots.shrink_to_fit();
    zone.refillSpawnPositions();
}

WorldPosition Zone::nearestSpawnPosition(int32_t cx, int32_t cy, int32_t kind)
{
    auto it = spawnPositions.find(SpawnKey{cx, cy, kind});
    if (it == spawnPositions.end() || it->second.empty())
        return takeSpawnPosition(cx, cy, kind);
    const float centreX = static_cast<float>(16 * cx + 8), centreY = static_cast<float>(16 * cy + 8);
    const WorldPosition* best = nullptr;
    float bestDistance = 0.0f;
    for (const WorldPosition& p : it->second) {
        const float dx = fixedToFloat(p.x) - centreX;
        const float dy = fixedToFloat(p.y) - centreY;
        const float d = dx * dx + dy * dy;
        // The first spot is taken without comparing, so best is set once the loop ends, the list
        // not being empty. Height doesn't count, ties keep the earlier spot, and the spot stays in
        // the list, so asking again can give it again.
        if (!best || d < bestDistance) {
            best = &p;
            bestDistance = d;
        }
    }
    return *best;
}

Block Zone::getBlockAt(const WorldPosition& p) const
{
    return getBlock(fixedCoordinateToBlock(p.x), fixedCoordinateToBlock(p.y),
                    fixedCoordinateToBlock(p.z));
}

} // namespace zarn
