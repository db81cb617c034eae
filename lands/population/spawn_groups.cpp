/*
 * Puts the creatures and objects of a place's site into one zone at a time. Each spawner finds the
 * region, calls spawnerSeed and settles the choices that concern the whole place, such as the
 * site's cell and the shuffled open cells, before it looks at the zone. It then creates only what
 * stands on cells of this zone, so the zones together make up the whole site. A creature is built
 * as a record, given its race, flags, outfit and position, and moved into the zone, which returns
 * the id that links and target lists need.
 */
#include <algorithm>
#include <memory>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "lands/land.h"
#include "lands/mission_sites.h"
#include "lands/population/population_region.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

namespace {

// Each follower cell reseeds, so a cell's creatures are the same whichever
// zone of the place is being populated.
void cellSeed(GridPoint c) { zarn::srand(hashAt(c.x, c.y, 5189520u)); }

// The kind stored here is the record's own, which callers set to 1, 3, 4 or 7. Numbers that the
// spawners call leader, follower or object kind go into race instead. The caller owns the record
// until it is moved into addCreature.
std::unique_ptr<ZoneCreature> record(int32_t kind, int32_t level)
{
    auto c = std::make_unique<ZoneCreature>();
    c->kind = kind;
    c->level = level;
    return c;
}

// A character of the site: for the cult and the undead a human or dwarf of
// the Order, else one of the people of the druids.
void makeSiteCharacter(ZoneCreature& c, int32_t faction)
{
    // The faction set here differs from the one passed in; spawnBossGroup reads it back to decide
    // which pet may come along.
    if (faction == 4 || faction == 5) {
        c.race = randomHumanOrDwarfKind();
        c.creatureClass = 141;
        c.faction = 1;
    } else {
        c.race = randomPeopleKind();
        c.creatureClass = 143;
        c.faction = 8;
    }
}

// Empire soldiers arrive from the sky half of the time.
void placeGuard(Zone& zone, ZoneCreature& c, GridPoint cell)
{
    // The race must be set before this call. It is tested before the draw, so guards of other
    // races take no draw here.
    if ((c.race == 236 || c.race == 237) && (zarn::rand() & 1)) {
        c.position = zone.takeSpawnPosition(cell.x, cell.y, 0);
        c.initialAction = 138;
        return;
    }
    c.position = zone.takeAnySpawnPosition(cell.x, cell.y);
}

int32_t pickKind(const std::vector<int32_t>& kinds)
{
    // The list must not be empty, and a list of one kind still costs a draw.
    return kinds[static_cast<size_t>(zarn::rand()) % kinds.size()];
}

void carryQuestItem(ZoneCreature& c, const Item& item)
{
    // Type 0 means that the region has no quest item.
    if (item.type != 0)
        c.inventory.add(item, 1, -1);
}

// A carrier of the quest item shows it by the given look flags.
void carryQuestItemShown(ZoneCreature& c, const Item& item, uint32_t flags)
{
    if (item.type == 0)
        return;
    c.inventory.add(item, 1, -1);
    // Callers assign appearance.flags before this call; an assignment after it would wipe these
    // bits.
    c.appearance.flags |= flags;
}

std::pair<int32_t, int32_t> homeOf(const PopulationRegion& r) { return {r.rx, r.ry}; }


// A lone creature the mission is about: it carries the region's quest item,
// or else it is the zone's mission target.
void addMissionCreature(Zone& zone, std::unique_ptr<ZoneCreature> c, const Item& quest,
                        GridPoint cell)
{
    carryQuestItem(*c, quest);
    c->outfit();
    c->position = zone.takeAnySpawnPosition(cell.x, cell.y);
    // The move leaves c empty, so the id is taken from the creature the zone returns.
    const int64_t id = zone.addCreature(std::move(c)).id;
    // With a quest item the creature itself is not listed as a target.
    if (quest.type == 0)
        zone.targetCreatureIds.push_back(id);
}

} // namespace

// A guard or follower of the place at its cell; returns its id.
int64_t addPlaceGuard(Zone& zone, const PopulationRegion& r, GridPoint cell,
                 const std::vector<int32_t>& kinds, int32_t faction, uint8_t creatureClass,
                 uint32_t extraFlags)
{
    // Its draws continue the caller's stream; spawnObjectSite and spawnBossGroup call cellSeed
    // just before, so a guard depends on its cell.
    auto g = record(1, r.level);
    g->race = pickCreatureVariant(pickKind(kinds));
    g->faction = faction;
    g->behaviourFlags = 48;
    g->appearance.flags = extraFlags | 0x2000;
    g->creatureClass = creatureClass;
    g->homeRegion = homeOf(r);
    g->outfit();
    // Comes after the race is set, because placeGuard reads it to decide on the arrival from the
    // sky.
    placeGuard(zone, *g, cell);
    return zone.addCreature(std::move(g)).id;
}

void Land::spawnObjectSite(Zone& zone, int32_t objectKind, const std::vector<int32_t>& guardKinds,
                           int32_t faction, uint8_t guardClass, uint32_t extraGuardFlags)
{
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    // The character's draw comes before the shuffle's draws; swapping the two would change both
    // the cell and the order of the open cells.
    const GridPoint characterCell = drawnChoice(siteCells(*world, r));
    std::vector<GridPoint> open = openCells(*world, r);
    populationShuffle(open);
    const int32_t N = static_cast<int32_t>(open.size());
    // a falls in 1 to 5 and b in 8 to 12, the ranges objectSiteCount expects.
    const int32_t a = zarn::rand() % 5 + 1;
    const int32_t b = zarn::rand() % 5 + 8;
    const int32_t n = objectSiteCount(N, a, b);
    // Links the zones of all n objects, whether or not they lie in the zone being filled, so each
    // zone of the place knows where the objects are. Floor division puts cell -5 in zone -2.
    for (int32_t k = 0; k < n; ++k)
        zone.linkedZones.insert({floorDivide(open[static_cast<size_t>(k)].x, 4),
                                 floorDivide(open[static_cast<size_t>(k)].y, 4)});
    // Cleared before the zone tests, so a zone that gets no object ends with an empty list.
    zone.attachedCreatureIds.clear();

    if (isCellInZone(zone, characterCell)) {
        auto c = record(3, r.level);
        // makeSiteCharacter is the fallback for a place that yields no owner of its own.
        if (!makePlaceOwner(*c, r.rx, r.ry, r.place))
            makeSiteCharacter(*c, faction);
        c->appearance.flags = 0x3000;
        c->behaviourFlags = 0x2030;
        c->position = zone.takeAnySpawnPosition(characterCell.x, characterCell.y);
        c->outfit();
        // Only this character carries the site's quest item; the objects and guards below get
        // none.
        carryQuestItem(*c, questItemAt(r.rx, r.ry));
        zone.addCreature(std::move(c));
    }

    // Kinds 175, 176, 177, 179 and 180 stay unguarded even if the caller passes guard kinds.
    const bool guarded = objectKind == 178 || objectKind < 175 || objectKind > 180;
    for (int32_t k = 0; k < N; ++k) {
        const GridPoint cell = open[static_cast<size_t>(k)];
        // The first n cells hold objects. A later cell goes on only when its draw is divisible by
        // 12, and then it can get a guard but no object. The draw comes before the zone test, so
        // cells of other zones use one up too.
        if (k >= n && zarn::rand() % 12 != 0)
            continue;
        if (!isCellInZone(zone, cell))
            continue;
        cellSeed(cell);
        if (k < n) {
            auto o = record(7, r.level);
            o->race = objectKind;
            o->appearance.flags = 0x2000;
            o->homeRegion = homeOf(r);
            o->position = zone.takeAnySpawnPosition(cell.x, cell.y);
            // Turns the object to 0, 90, 180 or 270 degrees.
            o->yaw = static_cast<float>(zarn::rand() % 4) * 90.0f;
            o->outfit();
            // Only objects enter this list; the ids of their guards are dropped.
            zone.attachedCreatureIds.push_back(zone.addCreature(std::move(o)).id);
        }
        // An object's cell gets its guard as well, so the object is added before this test.
        if (!guarded || guardKinds.empty())
            continue;
        addPlaceGuard(zone, r, cell, guardKinds, faction, guardClass, extraGuardFlags);
    }
}

void Land::spawnBossGroup(Zone& zone, int32_t leaderKind, uint32_t leaderFlags,
                          const std::vector<int32_t>& followerKinds, int32_t faction,
                          uint8_t followerClass, uint32_t extraFollowerFlags)
{
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    // Drawn straight after seeding and before the shuffle, so every zone agrees on the leader's
    // cell.
    const GridPoint leaderCell = drawnChoice(siteCells(*world, r));
    std::vector<GridPoint> cells = openCells(*world, r);
    populationShuffle(cells);
    // Cells of a short list are padded with cell (0, 0); no follower of the
    // place stands there, so the leader waits only for the real ones.
    const BossGroupSize size = bossGroupSize(cells.size());
    // resize works both ways: 100 shuffled cells are cut to 12, and 5 are padded to 8.
    cells.resize(size.kept, GridPoint{0, 0});
    zone.attachedCreatureIds.clear();

    if (isCellInZone(zone, leaderCell)) {
        auto c = record(1, r.level);
        // Stored as given, without pickCreatureVariant, so a caller that wants a variant picks it
        // beforehand.
        c->race = leaderKind;
        c->faction = faction;
        c->appearance.flags = leaderFlags | 0x3000;
        c->behaviourFlags = 48;
        c->position = zone.takeAnySpawnPosition(leaderCell.x, leaderCell.y);
        // Comes from the cell count of the whole place, not from the followers in this zone, which
        // may be few or none.
        c->requiredKills = size.requiredKills;
        const Item quest = questItemAt(r.rx, r.ry);
        carryQuestItemShown(*c, quest, 0x20000);
        c->outfit();
        const int64_t id = zone.addCreature(std::move(c)).id;
        // With a quest item the leader carries it and is not listed as a target.
        if (quest.type == 0)
            zone.targetCreatureIds.push_back(id);
    }

    for (const GridPoint cell : cells) {
        if (!isCellInZone(zone, cell))
            continue;
        cellSeed(cell);
        // Followers are recorded as attached; the bystanders and pets added below are not.
        zone.attachedCreatureIds.push_back(addPlaceGuard(zone, r, cell, followerKinds, faction,
                                                    followerClass, extraFollowerFlags));

        // One follower cell in ten also gets a bystander from makeSiteCharacter.
        if (zarn::rand() % 10 != 0)
            continue;
        auto by = record(3, r.level);
        makeSiteCharacter(*by, faction);
        by->behaviourFlags = 0x2030;
        by->appearance.flags = 0x2000;
        by->outfit();
        by->position = zone.takeAnySpawnPosition(cell.x, cell.y);
        // Copied now because the move on the next line empties by.
        const int32_t byFaction = by->faction;
        const int64_t byId = zone.addCreature(std::move(by)).id;
        std::unique_ptr<ZoneCreature> pet;
        // A bystander of faction 1 brings a horse one time in four, and one of faction 8 a treant
        // one time in eight. The faction is tested before the draw, so either costs exactly one
        // draw.
        if (byFaction == 1 && zarn::rand() % 4 == 0) {
            pet = record(4, r.level);
            pet->race = 209; // the knight's horse
            pet->behaviourFlags = 144;
            // The horse needs its rider's id, so the rider is added to the zone first. The treant
            // gets no link.
            pet->linkedCreatureId = byId;
        } else if (byFaction == 8 && zarn::rand() % 8 == 0) {
            pet = record(4, r.level);
            pet->race = 263; // the druid's treant
            pet->behaviourFlags = 16;
        }
        if (!pet)
            continue;
        pet->appearance.flags = 0x2000;
        pet->outfit();
        pet->position = zone.takeAnySpawnPosition(cell.x, cell.y);
        zone.addCreature(std::move(pet));
    }
}

void Land::spawnSiteBoss(Zone& zone, int32_t kind, int32_t faction, uint8_t creatureClass,
                         uint32_t extraFlags)
{
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    const Item quest = questItemAt(r.rx, r.ry);
    // An arena's boss stands at the centre cell with no list built. Elsewhere the choice is hashed
    // rather than drawn, so it takes nothing from the generator.
    const GridPoint cell = r.place == PlaceKind::Arena
                               ? r.centreCell()
                               : hashedChoice(r, siteCells(*world, r));
    // Only the zone that holds the cell goes on, so the place gets a single boss.
    if (!isCellInZone(zone, cell))
        return;
    auto c = record(1, r.level);
    c->faction = faction;
    c->creatureClass = creatureClass;
    c->race = pickCreatureVariant(kind);
    c->behaviourFlags = 48;
    c->appearance.flags = 0x2000 | extraFlags | 0x200;
    c->homeRegion = homeOf(r);
    // The boss guards the cell it was placed by, not the whole site.
    c->guardedCells.insert({cell.x, cell.y});
    addMissionCreature(zone, std::move(c), quest, cell);
}

void Land::spawnPlaceMonster(Zone& zone)
{
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    const int32_t kind = monsterKind(r.rx, r.ry, r.place);
    const Item quest = questItemAt(r.rx, r.ry);
    // Uses the same hashed choice as spawnSiteBoss, but without the exception for arenas.
    const GridPoint cell = hashedChoice(r, siteCells(*world, r));
    if (!isCellInZone(zone, cell))
        return;
    auto c = record(1, r.level);
    // Unlike spawnSiteBoss, this sets no faction, class or guarded cell, so those keep the values
    // of a new record.
    c->race = pickCreatureVariant(kind);
    c->behaviourFlags = 48;
    c->appearance.flags = 0x2000 | 0x40000;
    c->homeRegion = homeOf(r);
    addMissionCreature(zone, std::move(c), quest, cell);
}

namespace {

// The band of a leader or an object: three to six followers at its cell.
void followers(Zone& zone, const PopulationRegion& r, GridPoint cell, int32_t kind,
               int32_t faction, int64_t leaderId)
{
    // The remainder is 0 to 3, so a draw of 10 gives 2 + 3 = 5 followers.
    const int count = zarn::rand() % 4 + 3;
    for (int i = 0; i < count; ++i) {
        auto f = record(1, r.level);
        f->race = pickCreatureVariant(kind);
        f->faction = faction;
        f->behaviourFlags = 0x4000;
        f->appearance.flags = 0x2000;
        f->homeRegion = homeOf(r);
        // All followers ask for a position in the same cell as their leader.
        f->position = zone.takeAnySpawnPosition(cell.x, cell.y);
        // The leader or object must already be in the zone, since its id exists only after
        // addCreature.
        f->linkedCreatureId = leaderId;
        f->outfit();
        zone.addCreature(std::move(f));
    }
}

} // namespace

void Land::spawnLeaderWithFollowers(Zone& zone, int32_t leaderKind, int32_t followerKind,
                                    int32_t faction)
{
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    // The call still advances the generator; without it the later draws, down to the number of
    // followers, would come out differently.
    randomEncounterKind(-1); // drawn, never used
    const GridPoint cell = hashedChoice(r, siteCells(*world, r));
    if (!isCellInZone(zone, cell))
        return;
    auto c = record(1, r.level);
    c->race = pickCreatureVariant(leaderKind);
    c->faction = faction;
    c->behaviourFlags = 16;
    c->appearance.flags = 0x2000;
    c->homeRegion = homeOf(r);
    c->position = zone.takeAnySpawnPosition(cell.x, cell.y);
    // Must follow the assignment of appearance.flags above, which would otherwise erase the added
    // bits.
    carryQuestItemShown(*c, questItemAt(r.rx, r.ry), 0x20200);
    c->outfit();
    const int64_t id = zone.addCreature(std::move(c)).id;
    // The leader is a target whether or not it carries a quest item, unlike in spawnBossGroup.
    zone.targetCreatureIds.push_back(id);
    followers(zone, r, cell, followerKind, faction, id);
}

void Land::spawnObjectWithFollowers(Zone& zone, int32_t objectKind, int32_t followerKind,
                                    int32_t faction)
{
    // populateMission and populatePlace have already tested world; this covers a direct call.
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    // Keeps the stream in step with spawnLeaderWithFollowers, which makes the same call at the
    // same point.
    randomEncounterKind(-1); // drawn, never used
    const GridPoint cell = hashedChoice(r, siteCells(*world, r));
    if (!isCellInZone(zone, cell))
        return;
    const bool portal = objectKind == 175;
    auto o = record(7, r.level);
    o->race = pickCreatureVariant(objectKind);
    o->appearance.flags = portal ? 0x42000 : 0x2000;
    o->homeRegion = homeOf(r);
    // Kind 175 asks for the spawn position nearest to the cell, while other objects take any
    // position there.
    o->position = portal ? zone.nearestSpawnPosition(cell.x, cell.y, 0)
                         : zone.takeAnySpawnPosition(cell.x, cell.y);
    // The object carries the quest item without the look flags that a leader gets.
    carryQuestItem(*o, questItemAt(r.rx, r.ry));
    o->outfit();
    const int64_t id = zone.addCreature(std::move(o)).id;
    // The object is listed as a target even when it holds the quest item.
    zone.targetCreatureIds.push_back(id);
    followers(zone, r, cell, followerKind, faction, id);
}

} // namespace zarn
