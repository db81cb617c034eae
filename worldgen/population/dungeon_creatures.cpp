/*
 * Puts at most one creature into a dungeon cell, by the kind of its room: kinds 2, 4 and 6 have a
 * builder each, and other kinds stay empty. spawnDungeonCreatures gathers the region, the room and
 * the guarded cells, lets the builder choose race, level and behaviour, then outfits, places and
 * if need be shrinks the creature before handing it to the zone. The builders reseed the random
 * generator from positions before they pick, so their draws don't depend on what was drawn
 * earlier.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/population_helpers.h"
#include "worldgen/population/population_seams.h"
#include "worldgen/population/site_region.h"

namespace zarn {

namespace {

// No dungeon creature is taller than this many blocks.
constexpr float tallestDweller = 6.0f;
constexpr int32_t deepestLevel = 4;

// Scans the block of 8 × 8 cells that holds the given cell. Flooring keeps negative cells in the
// right block: cx = -3 scans -8 to -1.
std::set<std::pair<int32_t, int32_t>> guardedRoomCells(const World& world, int32_t cx, int32_t cy)
{
    std::set<std::pair<int32_t, int32_t>> cells;
    const int32_t x0 = 8 * floorDivide(cx, 8), y0 = 8 * floorDivide(cy, 8);
    for (int32_t x = x0; x < x0 + 8; ++x) {
        for (int32_t y = y0; y < y0 + 8; ++y) {
            const DungeonCell d = world.dungeonCellAt(x, y);
            if (d.kind != 0 && d.feature == 2)
                cells.insert({x, y});
        }
    }
    return cells;
}

std::unique_ptr<ZoneCreature> roomDweller(const SiteRegion& r, int32_t site, int32_t cx,
                                          int32_t cy, int32_t level)
{
    auto c = std::make_unique<ZoneCreature>();
    c->appearance.flags |= 0x2200;
    c->level = level;
    zarn::srand(hashAt(cx, cy, 341813u));
    pickDweller(site, r.realm, *c);
    // A second seed for the variant keeps it independent of how many draws pickDweller made.
    zarn::srand(hashAt(cx, cy, 525374u));
    c->race = pickCreatureVariant(c->race);
    c->behaviourFlags = 4;
    return c;
}

std::unique_ptr<ZoneCreature> endBoss(const SiteRegion& r, int32_t site, int32_t cx, int32_t level)
{
    auto c = std::make_unique<ZoneCreature>();
    c->appearance.flags |= 0x22200;
    c->level = level;
    // Seeded by the region and not the cell, so the pick starts from the same seed wherever in the
    // region the room lies.
    zarn::srand(hashAt(r.rx, r.ry, 134445u));
    pickDweller(site, r.realm, *c);
    // Keyed by the cell's x and the region's y, as the boss always was.
    zarn::srand(hashValue(static_cast<uint32_t>(cx) + 57u * static_cast<uint32_t>(r.ry) + 1151404u));
    c->race = pickCreatureVariant(c->race);
    c->behaviourFlags = 4;
    return c;
}

std::unique_ptr<ZoneCreature> wanderer(const SiteRegion& r, int32_t site, int32_t cx, int32_t cy,
                                       int32_t level)
{
    auto c = std::make_unique<ZoneCreature>();
    zarn::srand(765325u - hashQuotient(static_cast<uint32_t>(cx) + 57u * static_cast<uint32_t>(cy)));
    uint32_t alert = 0;
    if (zarn::rand() % 8 == 0) {
        // One wanderer in eight gains a level, up to the deepest, and half of those are alert as
        // well.
        level = std::min(level + 1, deepestLevel);
        alert = (zarn::rand() & 1) ? 1u : 0u;
    }
    c->level = level;
    // The seed uses the 8 × 8 block of cells, so wanderers of one block with equal level and
    // alertness start their pick from the same seed. Only the variant below is seeded by the cell.
    zarn::srand(hashValue(r.key) + hashAt(floorDivide(cx, 8), floorDivide(cy, 8)) +
                xorshift32(static_cast<uint32_t>(level)) + alert);
    pickDweller(site, r.realm, *c);
    zarn::srand(hashAt(cx, cy, 23112u));
    c->race = pickCreatureVariant(c->race);
    c->appearance.flags |= 0x2000;
    c->behaviourFlags = alert ? 16 : 4;
    return c;
}

} // namespace

void Zone::spawnDungeonCreatures(int32_t cx, int32_t cy)
{
    const SiteRegion r = siteRegionOfCell(*world, cx, cy);
    const int32_t site = static_cast<int32_t>(world->dungeonKind(r.rx, r.ry, r.place, r.grouped));
    const DungeonCell room = world->dungeonCellAt(cx, cy);
    if (room.kind == 4) {
        std::printf("END BOSS?\n");
        std::fflush(stdout);
    }
    if (spawnPositionCount(cx, cy, 6) == 0)
        return;
    auto guarded = guardedRoomCells(*world, cx, cy);
    // Four steps of depth make a level: depth 0 to 3 gives 1, 4 to 7 gives 2, 8 to 11 gives 3, and
    // 12 or more gives 4.
    const int32_t level = room.depth < 12 ? room.depth / 4 + 1 : deepestLevel;
    std::unique_ptr<ZoneCreature> c;
    switch (room.kind) {
    case 2: c = roomDweller(r, site, cx, cy, level); break;
    case 4: c = endBoss(r, site, cx, level); break;
    case 6: c = wanderer(r, site, cx, cy, level); break;
    default: return;
    }
    c->outfit();
    c->position = takeSpawnPosition(cx, cy, 6);
    c->yaw = drawTurnScaled();
    c->guardedCells = std::move(guarded);
    Vec3f& scale = c->appearance.scale;
    if (scale[2] > tallestDweller) {
        // Taken before the loop, which changes scale[2] itself. A scale of (4, 4, 8) has the
        // factor 0.75 and becomes (3, 3, 6), so proportions are kept.
        const float factor = tallestDweller / scale[2];
        for (float& s : scale)
            s *= factor;
    }
    addCreature(std::move(c));
}

} // namespace zarn
