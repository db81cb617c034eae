/*
 * Renews the part of a zone that changes with the day count: yesterday's added records go, the
 * object list returns to its generated state, and new creatures are placed from a freshly seeded
 * generator. A CampBand carries one band through the second half: the respawn fills in its size,
 * level and encounter kind, the helpers then overwrite what the place or realm decides, and each
 * member's record is copied from the result. All draws here share one generator, so adding,
 * dropping or reordering one changes everything drawn after it.
 */
#include <memory>
#include <set>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "speech/realm_attributes.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

namespace {

struct CampBand {
    int32_t kind = 0;
    int32_t count = 0;
    int32_t level = 0;
    int32_t hostility = 3;
    int32_t faction = 0;
    int32_t realmSeed = 0;
    uint8_t creatureClass = 0;
    uint32_t extraFlags = 0;
    bool hasCamp = false;
};

// A camp of the realm's own faction rather than of its people.
void factionCamp(CampBand& band, int32_t realmSeed)
{
    const int32_t f = realmCampFaction(realmSeed);
    band.faction = f;
    // 1 and 3 are the values chooseBandPeople gives for a hostile and a non-hostile realm, so
    // factions 2 to 6 count as hostile here.
    band.hostility = (f >= 2 && f <= 6) ? 1 : 3;
    switch (f) {
    case 1: band.creatureClass = 141; band.kind = randomHumanOrDwarfKind(); break;
    case 2: band.creatureClass = 142; band.kind = randomHumanOrDwarfKind(); break;
    case 3: band.kind = randomKind260Variant(); break;
    case 4: band.kind = randomDarkCultistKind(); break;
    case 5: band.kind = randomEliteUndeadKind(); break;
    case 6: band.kind = 236; break;
    case 8: band.creatureClass = 143; band.kind = randomPeopleKind(); break;
    default: break; // the explorers keep the encounter kind
    }
}

uint32_t campObjectKind(int32_t bandKind)
{
    switch (zarn::rand() % 8) {
    case 1: return 28;
    case 2: return 96;
    case 3: return 40;
    case 4: return 38;
    case 5: return 39;
    case 6: return 37;
    case 7: {
        // Drawn before the band's kind is looked at, so this case uses two draws whether or not
        // the result is replaced by 133.
        const uint32_t drawn = 131u + static_cast<uint32_t>(zarn::rand() % 2);
        const bool undead = bandKind == 43 || bandKind == 45 || bandKind == 167 || bandKind == 230;
        return undead ? 133u : drawn;
    }
    default: return 93;
    }
}

// Who a band is: a lone traveller one time in four, else the people of a
// village, a faction camp or the realm's people, friendly or not.
void chooseBandPeople(const World& world, int32_t zoneX, int32_t zoneY, int32_t cx, int32_t cy, CampBand& band)
{
    if (zarn::rand() % 4 == 0) {
        band.kind = 304;
        band.creatureClass = 156;
        band.count = 1;
    } else {
        // Floor division keeps negative zones in the right region: zone −1 starts at block −64,
        // which gives region −1 where truncation would give 0.
        const int32_t rx = floorDivide(zoneX * 64, 1024);
        const int32_t ry = floorDivide(zoneY * 64, 1024);
        if (world.placeKind(rx, ry, world.isRegionGrouped(rx, ry)) == PlaceKind::Village) {
            // The encounter kind, count and level drawn by the caller stay; only the camp is
            // called off.
            band.hostility = 3;
            band.hasCamp = false;
        } else {
            const int32_t crx = floorDivide(cx * 16, 1024);
            const int32_t cry = floorDivide(cy * 16, 1024);
            const int32_t R = world.realmSeed(crx, cry, world.isRegionGrouped(crx, cry));
            if (zarn::rand() % 4 == 0) {
                factionCamp(band, R);
            } else {
                band.kind = realmPeopleKind(R, zarn::rand());
                band.faction = realmFactionKind(R);
                band.realmSeed = R;
                band.hostility = realmIsHostile(R) ? 1 : 3;
                if (realmFlagBit(R) == 0)
                    band.extraFlags = 0x100000;
            }
        }
    }
}

} // namespace

// Takes no lock itself: for a published zone the caller must hold the world's main lock, since the
// object list is rewritten. The zone's world must not be null.
void Zone::respawnCreatures()
{
    const int32_t d = world->worldState.dayCount;
    if (d == lastRespawnDay)
        return;
    lastRespawnDay = d;

    // creatures owns these records, so the borrowed pointers dangle once erased and the list is
    // cleared straight after.
    for (ZoneCreature* record : respawnedCreatures)
        creatures.erase(record->id);
    respawnedCreatures.clear();

    const std::vector<ZoneObject> before = objects;
    objects = generatedObjects;
    // Compares with the list as it stood on entry. It runs here because the returns below skip the
    // last call, and again at the end to catch a new camp.
    const auto markIfChanged = [&] {
        if (zoneObjectListsEqual(before, objects))
            return;
        world->changedObjectZones.insert(this);
        objectsChanged = 1;
    };
    markIfChanged();

    zarn::srand(static_cast<uint32_t>(d) +
                hashValue(static_cast<uint32_t>(zoneX) + static_cast<uint32_t>(zoneY) * 57u +
                          4420577u));

    const auto makeRecord = [&](int32_t hostility, int32_t level, int32_t kind) {
        auto c = std::make_unique<ZoneCreature>();
        c->kind = hostility;
        c->level = level;
        c->race = kind;
        return c;
    };
    if (!residentPositions.empty()) {
        const int32_t P = static_cast<int32_t>(residentPositions.size());
        int32_t n = zarn::rand() % (P + 1);
        // With one position the draw is 0 or 1 and n becomes 2, so i % P puts both creatures on
        // that position; with five, n runs from 2 to 5.
        if (n < 2)
            n = 2;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t level = zarn::rand() % 5;
            auto c = makeRecord(3, level, pickCreatureVariant(randomEncounterKind(-1)));
            c->behaviourFlags = 32;
            c->creatureClass = static_cast<uint8_t>(zarn::rand() % 4 + 1);
            c->outfit();
            c->position = residentPositions[static_cast<size_t>(i % P)];
            respawnedCreatures.push_back(&addCreature(std::move(c)));
        }
    }

    // True one day in five for each zone, staggered between neighbours: zone (2, 1) passes on days
    // 0, 5 and 10, zone (3, 1) on days 4, 9 and 14.
    if ((zoneY * 3 + d + zoneX) % 5 != 0)
        return;
    if (zarn::rand() % 5 == 0) {
        CampBand band;
        band.count = zarn::rand() % 4 + 1;
        band.level = zarn::rand() % 5;
        zarn::rand(); // drawn, never used
        band.hasCamp = zarn::rand() % 4 == 0;
        const int32_t cx = zoneX * 4 + zarn::rand() % 4;
        const int32_t cy = zoneY * 4 + zarn::rand() % 4;
        const GridPoint land = world->biomeCellAt(cx * 16 + 8, cy * 16 + 8);
        band.kind = randomEncounterKind(static_cast<int32_t>(world->biomeKindOfCell(land)));
        const int32_t t = spawnPositionCount(cx, cy, 5) > 0 ? 5 : 1;
        // Without this check takeSpawnPosition would fall back to the zone's centre.
        if (spawnPositionCount(cx, cy, t) == 0)
            return;
        chooseBandPeople(*world, zoneX, zoneY, cx, cy, band);

        std::set<int64_t> group;
        for (int32_t i = 0; i < band.count; ++i) {
            auto c = makeRecord(band.hostility, band.level, pickCreatureVariant(band.kind));
            // 4144 is 48 with bit 4096 added, so only a band without a camp carries that bit.
            c->behaviourFlags = band.hasCamp ? 48 : 4144;
            c->creatureClass = band.creatureClass;
            c->faction = band.faction;
            c->realmSeed = band.realmSeed;
            c->appearance.flags |= band.extraFlags;
            c->outfit();
            c->position = takeSpawnPosition(cx, cy, t);
            // The id is read from the stored record, because addCreature chooses one when it is
            // still 0.
            ZoneCreature& added = addCreature(std::move(c));
            respawnedCreatures.push_back(&added);
            group.insert(added.id);
        }
        for (ZoneCreature* record : respawnedCreatures)
            record->groupIds = group;

        if (band.hasCamp) {
            const auto placeObject = [&](uint32_t kind) {
                ZoneObject object;
                object.kind = kind;
                object.position = takeSpawnPosition(cx, cy, t);
                object.orientation = static_cast<uint8_t>(zarn::rand() % 4);
                // Kept only when its block lies in this zone.
                addObject(object);
            };
            placeObject(83);
            const int32_t extra = zarn::rand() % 4;
            for (int32_t k = 0; k < extra; ++k)
                placeObject(campObjectKind(band.kind));
            // The object indexes hold positions in objects, so they are rebuilt after the camp's
            // additions.
            rebuildObjectIndex();
        }
    }
    markIfChanged();
}

} // namespace zarn
