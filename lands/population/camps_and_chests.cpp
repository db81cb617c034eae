/*
 * Sets up a camp of tent, resident and guards, or a chest watched by a band. What neighbouring
 * zones must agree on, such as style, cells and the key, is worked out from the region before any
 * zone test, and each zone then adds only what falls on its own cells. In a keyed camp the same
 * key item goes into the tent and to a keeper at another chosen cell, which may lie in a different
 * zone; the chest's key goes to the first of its band.
 */
#include <algorithm>
#include <memory>

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "lands/land.h"
#include "lands/population/population_region.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

namespace {

// The non-negative remainder of v by 64.
int32_t mod64(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & 63u); }

// A quarter turn, 0 … 3, that depends on the region's key alone.
uint32_t rotationOf(const PopulationRegion& r) { return hashQuotient(r.key() + 206496u) & 3u; }

// Camp styles 0, 2 and 4 lock their tent with the place's key.
int32_t campStyle(const PopulationRegion& r, int32_t guardKind, int32_t faction)
{
    // The guard kind is tested last and overrides the faction: guard 17 of faction 5 gives style
    // 1, not 4 or 2. Factions 4 and 5 otherwise get a locked tent either way, the others only when
    // the hash picks style 0.
    std::vector<int32_t> styles{0, 3};
    if (faction == 4 || faction == 5)
        styles = {4, 2};
    constexpr int32_t lonelyGuards[7] = {17, 45, 46, 96, 165, 226, 269};
    if (std::find(std::begin(lonelyGuards), std::end(lonelyGuards), guardKind) !=
        std::end(lonelyGuards))
        styles = {1};
    return styles[hashValue(r.key() + 58095u) % styles.size()];
}

uint32_t campObjectKind(const PopulationRegion& r, int32_t style)
{
    switch (style) {
    // Style 0 has four looks, kinds 84 … 87; the other styles have one each.
    case 0: return 84u + (hashQuotient(r.key() + 60202u) & 3u);
    case 1: return 88;
    case 2: return 90;
    case 3: return 91;
    default: return 89;
    }
}

// Makes a fighter at the region's level that is not yet in the zone. The caller adds what differs,
// then outfits it, gives it a position and passes ownership to the zone.
std::unique_ptr<ZoneCreature> bandMember(const PopulationRegion& r, int32_t kind, int32_t faction,
                                         uint32_t flags)
{
    auto c = std::make_unique<ZoneCreature>();
    c->kind = 1;
    c->level = r.level;
    c->race = pickCreatureVariant(kind);
    c->faction = faction;
    c->behaviourFlags = 48;
    c->appearance.flags = flags;
    return c;
}

// A keyed camp's guard at a tent cell: no home, guards no cell.
void addTentGuard(Zone& zone, const PopulationRegion& r, GridPoint cell, int32_t kind,
                  int32_t faction)
{
    auto g = bandMember(r, kind, faction, 0x2000);
    g->outfit();
    g->position = zone.takeAnySpawnPosition(cell.x, cell.y);
    zone.addCreature(std::move(g));
}

} // namespace

// Makes no random draw, so it can be called anywhere without disturbing the stream. Lock and
// holder are given copies of one result, which is what makes them match.
Item placeKeyItem(const World& world, const PopulationRegion& r)
{
    Item key;
    key.type = 22;
    // Numbers the region within a 64 by 64 square and reduces that to 0 … 19: rx -1 and ry 2 give
    // 2 * 64 + 63 = 191, so subtype 11. With a signed remainder a negative region could give a
    // negative subtype.
    key.subtype = (mod64(r.ry) * 64 + mod64(r.rx)) % 20;
    const GridPoint land = world.biomeCellAt(r.centre.x, r.centre.y);
    key.cellX = land.x;
    key.cellY = land.y;
    // One above the region's level but at most 4: level 2 gives 3, levels 3 and 4 both give 4.
    key.rarity = static_cast<uint8_t>(std::min(r.level + 1, 4));
    return key;
}

void Land::spawnCamp(Zone& zone, int32_t residentKind, uint8_t residentClass,
                     int32_t residentFaction, int32_t guardKind, int32_t faction)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    const int32_t style = campStyle(r, guardKind, faction);
    const bool keyed = style == 0 || style == 2 || style == 4;
    spawnerSeed(r);
    const Item key = placeKeyItem(*world, r);
    // Both the tent's cell and the list of tent cells are found before the zone test, because a
    // zone without the tent may still hold the keeper or some guards.
    const GridPoint c0 = hashedChoice(r, siteCells(*world, r));
    std::vector<GridPoint> tents = tentCells(*world, r, c0);

    if (isCellInZone(zone, c0)) {
        ZoneObject tent;
        tent.kind = campObjectKind(r, style);
        if (keyed)
            tent.item = key;
        tent.position = zone.takeAnySpawnPosition(c0.x, c0.y);
        tent.orientation = static_cast<uint8_t>(rotationOf(r));
        zone.placeObjectOnGround(tent, false);

        auto resident = std::make_unique<ZoneCreature>();
        resident->kind = 3;
        resident->level = r.level;
        resident->race = residentKind;
        resident->creatureClass = residentClass;
        resident->faction = residentFaction;
        resident->behaviourFlags = 48;
        resident->appearance.flags = 0x3000;
        resident->homeRegion = {r.rx, r.ry};
        resident->outfit();
        // The resident shares the tent's position and takes no spawn position of its own.
        resident->position = tent.position;
        ZoneCreature& added = zone.addCreature(std::move(resident));
        const Item quest = questItemAt(r.rx, r.ry);
        if (quest.type != 0)
            added.inventory.add(quest, 1, -1);
        // The tent goes into the zone after its resident, since it stores the resident's id and
        // follows its size: a scale of 0.8 gives a tent of scale 1.
        tent.objectValue = static_cast<uint64_t>(added.id);
        tent.scale = added.appearance.scale[0] / 0.8f;
        zone.addObject(tent);

        // Without a key there is no keeper to place, so 5 to 8 guards stand at the tent's own cell
        // and the camp is done.
        if (!keyed) {
            const uint32_t count = (hashQuotient(r.key() + 381262u) & 3u) + 5u;
            for (uint32_t i = 0; i < count; ++i) {
                auto g = bandMember(r, guardKind, faction, 0x2000);
                g->homeRegion = {r.rx, r.ry};
                g->outfit();
                g->position = zone.takeAnySpawnPosition(c0.x, c0.y);
                g->guardedCells.insert({c0.x, c0.y});
                zone.addCreature(std::move(g));
            }
            return;
        }
    }
    // An open camp whose tent stands in another zone leaves nothing to do in this one.
    if (!keyed)
        return;

    const GridPoint c1 = tents[hashValue(r.key() + 105918u) % tents.size()];
    if (isCellInZone(zone, c1)) {
        // The keeper holds the only key handed out here and is marked with 0x200, which the plain
        // guards lack.
        auto keeper = bandMember(r, guardKind, faction, 0x2200);
        keeper->outfit();
        keeper->position = zone.takeAnySpawnPosition(c1.x, c1.y);
        keeper->inventory.add(key, 1, -1);
        zone.addCreature(std::move(keeper));
        if (!r.grouped) {
            // Four to six guards join the keeper of a single region's camp; a grouped camp gets
            // its guards further down instead.
            const uint32_t count = hashValue(r.key() + 381262u) % 3u + 4u;
            for (uint32_t i = 0; i < count; ++i)
                addTentGuard(zone, r, c1, guardKind, faction);
        }
    }
    if (!r.grouped)
        return;
    // A grouped camp spreads its guards over its tent cells. They stand in
    // the zone like every other guard: a guard built and dropped would only
    // have cost a spawn position.
    spawnerSeed(r);
    // Seeded again just before, because the draws made above depend on which cells this zone
    // holds; the shuffle must not, or zones would disagree on the cells that get a guard.
    populationShuffle(tents);
    const size_t n = tents.size();
    // Keeps an eighth of the cells, but no fewer than 32 while there are that many: 400 cells
    // leave 50, 100 leave 32, and 20 all stay.
    tents.resize(std::max(n / 8, std::min(n, size_t{32})));
    for (GridPoint c : tents)
        if (isCellInZone(zone, c))
            addTentGuard(zone, r, c, guardKind, faction);
}

void Land::spawnGuardedChest(Zone& zone)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    // Drawn once, so the whole band is of one encounter kind.
    const int32_t bandKind = randomEncounterKind(-1);
    const Item key = placeKeyItem(*world, r);
    const GridPoint c = hashedChoice(r, siteCells(*world, r));
    if (!isCellInZone(zone, c))
        return;

    ZoneObject chest;
    chest.kind = 21;
    chest.item = key;
    chest.position = zone.takeAnySpawnPosition(c.x, c.y);
    chest.orientation = static_cast<uint8_t>(rotationOf(r));
    zone.placeObjectOnGround(chest, false);
    if (zone.containsPosition(chest.position)) {
        // The loot belongs to the chest's own index, known only once it
        // stands in the list: a chest left out must not hand its loot to
        // whatever object comes next.
        zone.objects.push_back(chest);
        const Item quest = questItemAt(r.rx, r.ry);
        if (quest.type != 0)
            zone.objectItems[static_cast<int32_t>(zone.objects.size() - 1)] = quest;
    }

    const uint32_t count = (hashQuotient(r.key() + 381262u) & 3u) + 5u;
    for (uint32_t i = 0; i < count; ++i) {
        // The first of the 5 to 8 members leads: it alone has 0x200 and carries the chest's key.
        auto g = bandMember(r, bandKind, 0, i == 0 ? 0x2200u : 0x2000u);
        if (i == 0)
            g->inventory.add(key, 1, -1);
        g->homeRegion = {r.rx, r.ry};
        g->outfit();
        g->position = zone.takeAnySpawnPosition(c.x, c.y);
        g->guardedCells.insert({c.x, c.y});
        zone.addCreature(std::move(g));
    }
}

} // namespace zarn
