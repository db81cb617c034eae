/*
 * Fills one cell of a castle's region with its creatures. In a building cell the region's centre
 * gets the lord, other cells get up to one dweller per storey, and soldiers may join either.
 * Elsewhere guards may be posted next to a gate cell. The generator is reseeded again and again:
 * seeds from the region key make creatures across the castle share a pick, and seeds from the cell
 * then vary them. Each reseed therefore has to stay directly ahead of the draws it governs.
 */
#include <algorithm>
#include <memory>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "lands/land.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/population_helpers.h"
#include "worldgen/population/population_seams.h"
#include "worldgen/population/site_region.h"

namespace zarn {

namespace {

struct Castle {
    SiteRegion region;
    int32_t level;       // of the creatures of this cell
    GridPoint keep;
};

// Takes ownership and hands the creature to the zone, so race, level and inventory must be
// complete before the call.
void settle(Zone& zone, std::unique_ptr<ZoneCreature> c, int32_t cx, int32_t cy, int32_t spot)
{
    c->outfit();
    c->position = zone.takeSpawnPosition(cx, cy, spot);
    zone.addCreature(std::move(c));
}

void lord(Zone& zone, const Land& land, const Castle& castle, int32_t cx, int32_t cy)
{
    const SiteRegion& r = castle.region;
    auto c = std::make_unique<ZoneCreature>();
    c->appearance.flags |= 0x22200;
    zarn::srand(hashValue(r.key + 30793185u));
    pickDweller(static_cast<int32_t>(r.place), r.realm, *c);
    c->level = castle.level;
    c->behaviourFlags = 16;
    // An item type of 0 means there is no quest item here, and the lord then carries none.
    const Item quest = land.questItemAt(r.rx, r.ry);
    if (quest.type != 0)
        c->inventory.add(quest, 1, -1);
    zarn::srand(hashAt(cx, cy, 1204404u));
    c->race = pickCreatureVariant(c->race);
    settle(zone, std::move(c), cx, cy, 2);
}

// The dwellers of a storey whose content is 13.
void storeyDweller(const World& world, Zone& zone, const Castle& castle, int32_t content,
                   int32_t cx, int32_t cy, int32_t storey)
{
    const SiteRegion& r = castle.region;
    const int32_t spot = storey == 0 ? 2 : 8;
    // Leaves before anything is built or seeded if the storey does not hold this content or has no
    // spawn position.
    if (world.castleCellContent(cx, cy, storey) != 13 || zone.spawnPositionCount(cx, cy, spot) == 0)
        return;
    auto c = std::make_unique<ZoneCreature>();
    c->appearance.flags |= 0x2000;
    zarn::srand(hashValue(r.key + 196573u));
    if (content == 3) {
        pickDweller(static_cast<int32_t>(r.place), r.realm, *c);
        c->appearance.flags |= 0x200;
        c->behaviourFlags = 16;
        GridPoint centre = world.placeCentre(r.rx, r.ry, r.grouped);
        Item relic = landItem(world, 22, 0, centre.x, centre.y);
        // The floor modulo keeps both coordinates within 0 to 63 even when negative, so the
        // subtype stays within 0 to 19. For rx 5 and ry -1 that is (63 * 64 + 5) % 20 = 17.
        relic.subtype = (floorModulo(r.ry, 64) * 64 + floorModulo(r.rx, 64)) % 20;
        c->inventory.add(relic, 1, -1);
    } else if (content == 4) {
        c->kind = 7;
        c->race = 214;
        c->guardedCells.insert({castle.keep.x, castle.keep.y});
    } else {
        pickDweller(static_cast<int32_t>(r.place), r.realm, *c);
        c->appearance.flags |= 0x20000;
        c->behaviourFlags = 16;
        c->guardedCells.insert({castle.keep.x, castle.keep.y});
    }
    c->level = castle.level;
    // Adding the storey keeps the dwellers of one cell from getting the same variant and facing on
    // both floors.
    zarn::srand(hashAt(cx, cy, 1204404u) + static_cast<uint32_t>(storey));
    c->race = pickCreatureVariant(c->race);
    c->outfit();
    c->position = zone.takeSpawnPosition(cx, cy, spot);
    c->yaw = 90.0f * static_cast<float>(zarn::rand() & 3);
    zone.addCreature(std::move(c));
}

void soldiers(const World& world, Zone& zone, const Castle& castle, int32_t cx, int32_t cy)
{
    const SiteRegion& r = castle.region;
    if (zone.spawnPositionCount(cx, cy, 2) == 0 || !world.cellHasStorey(cx, cy, 0))
        return;
    zarn::srand(765325u - hashQuotient(static_cast<uint32_t>(cx) + 57u * static_cast<uint32_t>(cy)));
    if (zarn::rand() % 6 != 0)
        return;
    const int n = (zarn::rand() & 3) + 1;
    for (int w = 0; w < n; ++w) {
        auto c = std::make_unique<ZoneCreature>();
        zarn::srand(hashAt(cx, cy, 198101u) + static_cast<uint32_t>(w));
        // The level is the castle's or one below, but not under 0. One soldier in eight is alert
        // and goes one higher, up to 4: in a level 2 castle ordinary soldiers are 1 or 2, alert
        // ones 2 or 3.
        int32_t v = std::max(0, castle.level + (zarn::rand() & 1) - 1);
        uint32_t alert = 0;
        if (zarn::rand() % 8 == 0) {
            v = std::min(v + 1, 4);
            alert = 1;
        }
        // Built from region, level and alertness without the cell, so soldiers alike in all three
        // start the pick from the same seed throughout the castle. The reseed after it varies them
        // by cell and index.
        zarn::srand(hashValue(r.key) + xorshift32(static_cast<uint32_t>(v)) + alert);
        pickDweller(static_cast<int32_t>(r.place), r.realm, *c);
        zarn::srand(hashAt(cx, cy, 75773u) + static_cast<uint32_t>(w));
        c->race = pickCreatureVariant(c->race);
        c->appearance.flags |= 0x2000;
        c->level = v;
        c->outfit();
        c->position = zone.takeSpawnPosition(cx, cy, 2);
        c->behaviourFlags = alert ? 16 : 4;
        c->yaw = drawTurnScaled();
        zone.addCreature(std::move(c));
    }
}

int32_t castleGuardCount(int32_t rx, int32_t ry)
{
    // Half the castles have a single guard and the others 3 to 6. The count comes from hashes, so
    // it uses up no draws.
    if (hashAt(rx, ry, 1163573u) & 1u)
        return 1;
    return static_cast<int32_t>(hashAt(rx, ry, 247674u) & 3u) + 3;
}

void gateGuards(const World& world, Zone& zone, const Land& land, const SiteRegion& r,
                int32_t cx, int32_t cy)
{
    const int32_t neighbours[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    const int32_t* gate = nullptr;
    // The first match wins, in the order west, east, lower y, higher y by coordinate, so a cell
    // touching two gates guards only one.
    for (const auto& n : neighbours) {
        if (world.cellKind(n[0], n[1]) == 46) {
            gate = n;
            break;
        }
    }
    if (!gate)
        return;
    const int32_t n = castleGuardCount(r.rx, r.ry);
    // Seeds the first guard's opening draws only. Later guards carry on from wherever the previous
    // one's cell seed left the generator, so the number of draws per guard matters.
    zarn::srand(109003u - hashQuotient(r.key));
    for (int32_t i = 0; i < n; ++i) {
        auto c = std::make_unique<ZoneCreature>();
        c->race = pickCreatureVariant(2);
        c->guardedCells.insert({gate[0], gate[1]});
        c->level = std::max(0, land.missionLevel(r.rx, r.ry) + (zarn::rand() & 1) - 1);
        zarn::srand(hashValue(r.key + 3137373u));
        pickDweller(static_cast<int32_t>(r.place), r.realm, *c);
        c->appearance.flags |= n == 1 ? 0x2200u : 0x2000u; // a lone guard is a boss
        zarn::srand(hashAt(cx, cy, 604872u) + static_cast<uint32_t>(i));
        c->race = pickCreatureVariant(c->race);
        c->outfit();
        c->position = zone.takeSpawnPosition(cx, cy, 0);
        c->behaviourFlags = 20;
        c->yaw = drawTurnScaled();
        zone.addCreature(std::move(c));
    }
}

} // namespace

void Zone::spawnCellResidents(int32_t cx, int32_t cy, const Land& land, int32_t content,
                              GridPoint keep)
{
    Castle castle{siteRegionOfCell(*world, cx, cy), 0, keep};
    const SiteRegion& r = castle.region;
    GridPoint centre = world->placeCentre(r.rx, r.ry, r.grouped);
    // Floor division finds the right 16-block cell on the negative side too: a centre at -1
    // belongs to cell -1, not 0.
    const int32_t kx = floorDivide(centre.x, 16), ky = floorDivide(centre.y, 16);
    const CellKind kind = world->cellKind(cx, cy);
    const bool building = kind >= 45 && kind <= 47;
    if (building) {
        const int32_t L = land.missionLevel(r.rx, r.ry);
        // Layout 2 houses creatures one level weaker, with 0 as the floor: a mission level of 3
        // gives 2, and 1 gives 0.
        castle.level = world->castleCellLayout(cx, cy) == 2 ? (L >= 2 ? L - 1 : 0) : L;
        if (cx == kx && cy == ky) {
            lord(*this, land, castle, cx, cy);
        } else {
            storeyDweller(*world, *this, castle, content, cx, cy, 0);
            storeyDweller(*world, *this, castle, content, cx, cy, 1);
        }
        soldiers(*world, *this, castle, cx, cy);
        return;
    }
    // The hash admits about half the regions, the same answer for each cell of one region. Site
    // code 8 gets guards whatever the hash says.
    if ((hashValue(r.key + 66945u) & 1u) != 0 || land.siteCodeOrDefault(r.rx, r.ry) == 8)
        gateGuards(*world, *this, land, r, cx, cy);
}

} // namespace zarn
