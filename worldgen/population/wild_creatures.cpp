/*
 * Fills a wild cell with one group of creatures drawn from a single matching spawn list. The group
 * size taken from that list steers nearly everything after it: how many come, their level, the
 * odds of a leader, their behaviour and whether a camp follows. Creatures are placed one by one on
 * spots of kind 5 or 1, and the camp comes last, on spots of the same kind.
 */
#include <algorithm>
#include <memory>

#include "core/random/crt_random.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/population_helpers.h"

namespace zarn {

namespace {

bool isObjectLikeRace(int32_t race) { return race == 175 || (race >= 177 && race <= 180); }

// A herd's camp: a fire first, then towels or mats, crates, tents and the like.
void herdCamp(Zone& zone, int32_t cx, int32_t cy, int32_t spotKind)
{
    const int n = std::min(zone.spawnPositionCount(cx, cy, spotKind), 6);
    for (int i = 0; i < n; ++i) {
        ZoneObject object = makeObject(83, zone.takeSpawnPosition(cx, cy, spotKind));
        object.orientation = static_cast<uint8_t>(zarn::rand() & 3);
        const bool low = fixedCoordinateToBlock(object.position.z) < 25;
        // The first object keeps kind 83, the fire; later ones are replaced.
        if (i > 0) {
            if (zarn::rand() % 4 != 0) {
                object.kind = low ? 95 : 96;
            } else {
                switch (zarn::rand() % 6) {
                case 1: object.kind = 38; break;
                case 2: object.kind = 39; break;
                case 3: object.kind = 40; break;
                case 4: object.kind = 93; break;
                case 5: object.kind = 28; break;
                // A draw of 0 lands here. Kind 94 needs a spot below height 25 and one more chance
                // in three, so about one in 72 of the later objects on low ground.
                default: object.kind = (!low || zarn::rand() % 3 != 0) ? 37 : 94; break;
                }
            }
        }
        zone.addObject(object);
    }
}

} // namespace

void Zone::spawnWildCreatures(int32_t cx, int32_t cy, bool kind5Spots)
{
    SpawnList list;
    if (!world->creatureSpawnTables.pickSpawnList(cx, cy, kind5Spots, list) || list.races.empty())
        return;
    const int32_t s = kind5Spots ? 5 : 1;
    const int32_t spots = spawnPositionCount(cx, cy, s);
    if (spots == 0)
        return;
    const int g = pickGroupSize(list.groupSizes);
    int n = 1;
    // Sizes 2, 4 and 8 bring 3 to 5 creatures, 16 brings 6 to 13, and other sizes one. The number
    // of spots caps this: with 2 spots, a draw of 5 gives 2.
    if (g == 2 || g == 4 || g == 8)
        n = std::min(spots, zarn::rand() % 3 + 3);
    else if (g == 16)
        n = std::min(spots, (zarn::rand() & 7) + 6);
    // The first creature leads with a chance of one in 2 for size 8, one in 8 for size 4 and one
    // in 20 otherwise.
    const int e = g == 8 ? 2 : (g == 4 ? 8 : 20);
    // One level from 0 to 4 shared by a group of size 4 or 8. It is drawn for other sizes too,
    // though they take the level of each race.
    const int32_t q = zarn::rand() % 5;

    for (int i = 0; i < n; ++i) {
        auto c = std::make_unique<ZoneCreature>();
        c->kind = 1;
        c->race = list.races[static_cast<size_t>(zarn::rand()) % list.races.size()];
        c->level = (g == 4 || g == 8) ? q : world->creatureSpawnTables.levelOf(c->race);
        // An object-like creature never leads, even when it comes first.
        if (isObjectLikeRace(c->race))
            c->kind = 7;
        else if (i == 0 && zarn::rand() % e == 0)
            c->appearance.flags |= 0x2200; // the group's leader
        c->outfit(true);
        c->position = takeSpawnPosition(cx, cy, s);
        c->behaviourFlags = g == 8 ? 48 : 16;
        const bool rider = c->race == 270;
        // Copied out now because c is empty once it has been moved into the zone.
        const int32_t level = c->level;
        const uint32_t flags = c->appearance.flags;
        const WorldPosition at = c->position;
        const int64_t id = addCreature(std::move(c)).id;
        if (!rider)
            continue;
        // The skull slater rides a skeleton knight.
        auto mount = std::make_unique<ZoneCreature>();
        mount->kind = 1;
        mount->race = 165;
        mount->level = level;
        // A leading rider passes its leader flags on to the mount.
        mount->appearance.flags = flags;
        mount->outfit(true);
        mount->position = at;
        mount->behaviourFlags = g == 8 ? 48 : 16;
        // The rider had to be added first, as the link needs its id. The mount shares its position
        // and doesn't count towards n.
        mount->linkedCreatureId = id;
        addCreature(std::move(mount));
    }
    if (g == 8)
        herdCamp(*this, cx, cy, s);
}

} // namespace zarn
