/*
 * Peoples village cells with plot keepers, a guild master and a few wanderers, and separately
 * places three named characters. spawnVillageResidents works out the traits that the residents
 * share, then lets the cell kind choose one helper, which builds the creature, outfits it and
 * hands it to the zone. The helpers draw from one random generator as they go, so the order of
 * their calls is part of the result.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/random/crt_random.h"
#include "lands/creature_kind_pools.h"
#include "core/rules/race_appearance.h"
#include "lands/land.h"
#include "speech/realm_attributes.h"
#include "world/zone.h"
#include "worldgen/population/cell_population.h"
#include "worldgen/population/population_helpers.h"
#include "worldgen/population/zone_population.h"

namespace zarn {

namespace {

// The people of a village look like the folk of the place's biome.
int32_t villageFolk(BiomeKind biome)
{
    // The result is a base race; villager turns it into a variant for each person.
    switch (biome) {
    case BiomeKind::Ocean: return 202;
    case BiomeKind::Woodlands: case BiomeKind::SnowForest: return 0;
    case BiomeKind::Jungle: case BiomeKind::Wetlands: return 13;
    case BiomeKind::DarkWoods: case BiomeKind::Deadlands: return 15;
    case BiomeKind::Mountains: return 9;
    case BiomeKind::Desert: return 7;
    case BiomeKind::Savannah: return 11;
    case BiomeKind::Firelands: return 4;
    default: return 2; // Plains, Hills, Snowlands
    }
}

// The occupation that keeps a plot of the kind; 0 for a plot that has a
// keeper only one time in ten (the draw is made here).
uint8_t plotKeeperClass(int32_t plot)
{
    switch (plot) {
    case 2: return 132;
    case 3: return 128;
    case 4: return 130;
    case 5: return 129;
    case 6: return 131;
    case 7: return 133;
    case 8: return 134;
    case 9: return 135;
    case 10: return 154;
    // The only case that draws, so a plot with a fixed keeper leaves the generator where it was.
    // 138 is also the occupation of the wandering people.
    default: return zarn::rand() % 10 == 0 ? 138 : 0;
    }
}

struct Village {
    int32_t folk;
    int32_t faction;
    int32_t realm;
    uint32_t extraFlags; // on every resident but the animals
};

// Sets who the person is. The caller still has to give the turn, outfit, position and behaviour
// before adding it to the zone.
std::unique_ptr<ZoneCreature> villager(const Village& v, uint8_t occupation)
{
    auto c = std::make_unique<ZoneCreature>();
    c->kind = 3;
    c->race = pickCreatureVariant(v.folk);
    c->creatureClass = occupation;
    c->faction = v.faction;
    c->realmSeed = v.realm;
    c->appearance.flags |= v.extraFlags;
    return c;
}

void plotKeeper(Zone& zone, const Village& v, int32_t cx, int32_t cy, int32_t plot)
{
    const uint8_t occupation = plotKeeperClass(plot);
    if (occupation == 0)
        return;
    auto c = villager(v, occupation);
    // Replaced by the second draw below, but it still moves the generator on: dropping it would
    // change what is drawn afterwards.
    c->yaw = drawTurn();
    c->outfit();
    // The keeper of plot 10 stands on a spot of kind 1, the others on kind 4.
    c->position = zone.takeSpawnPosition(cx, cy, occupation == 154 ? 1 : 4);
    c->behaviourFlags = 4;
    c->yaw = drawTurnScaled();
    zone.addCreature(std::move(c));
    if (plot != 10)
        return;
    // The stable's horse stands on its object.
    auto horse = std::make_unique<ZoneCreature>();
    horse->kind = 4;
    horse->race = 303;
    horse->yaw = drawTurn();
    horse->outfit();
    horse->position = zone.takeSpawnPosition(cx, cy, 3);
    // Raised by half its height and half a block more: a scale of 2 lifts it 1.5 blocks.
    horse->position.z = fixedAddFloat(horse->position.z, horse->appearance.scale[2] * 0.5f + 0.5f);
    horse->behaviourFlags = 4;
    zone.addCreature(std::move(horse));
}

void guildMaster(const World& world, Zone& zone, const Village& v, int32_t cx, int32_t cy)
{
    auto c = villager(v, 155);
    c->yaw = drawTurn();
    c->level = 3;
    c->outfit();
    // Placed from the cell's centre and base height, so no spawn spot is taken.
    c->position = blockSpot(16 * cx + 8, 16 * cy + 8, world.cellBaseHeight(cx, cy, 91));
    c->position.x -= 32768;
    c->position.y -= 32768;
    c->behaviourFlags = 4;
    c->yaw = drawTurnScaled();
    zone.addCreature(std::move(c));
}

void wanderer(Zone& zone, const Village& v, int32_t cx, int32_t cy)
{
    const WorldPosition spot = zone.takeSpawnPosition(cx, cy, 1);
    std::unique_ptr<ZoneCreature> c;
    if (zarn::rand() % 10 != 0) {
        c = villager(v, 138);
        c->behaviourFlags = 16;
        // Three independent even chances on top of 16, so the flags range from 16 to 60.
        for (int32_t bit : {0x20, 0x08, 0x04})
            if (zarn::rand() & 1)
                c->behaviourFlags |= bit;
    } else {
        // One wanderer in ten is an animal. It doesn't go through villager, so no faction, realm
        // seed or extra flags are set on it.
        constexpr int32_t animals[8] = {32, 30, 33, 20, 26, 19, 56, 34};
        c = std::make_unique<ZoneCreature>();
        c->kind = 4;
        c->race = animals[zarn::rand() % 8];
        c->behaviourFlags = 16;
    }
    c->yaw = drawTurn();
    c->outfit();
    c->position = spot;
    zone.addCreature(std::move(c));
}

} // namespace

void spawnVillageResidents(const World& world, Zone& zone, const ZoneGenerationContext& context,
                           int32_t cx, int32_t cy, CellKind c)
{
    const int32_t realm = context.realmSeed;
    const bool chosen = context.land->villageRegion == RegionPair{context.regionX, context.regionY};
    // The faction stays 0 unless the realm is not hostile and its flag bit is 1. The extra flag
    // marks residents of the one region that the land names as its village region.
    Village v{villageFolk(context.placeBiome),
              !realmIsHostile(realm) && realmFlagBit(realm) == 1 ? realmFactionKind(realm) : 0,
              realm, chosen ? 0x400000u : 0u};
    const int32_t plot = world.villagePlotKind(cx, cy, context.regionPlace.kind);
    // Set aside for any cell on plot 2, whatever its cell kind and whether or not a keeper
    // follows.
    if (plot == 2)
        zone.residentPositions.push_back(zone.takeSpawnPosition(cx, cy, 2));
    if (c == 91) {
        std::printf("GUILD HALL CENTER\n");
        std::fflush(stdout);
    }
    if (c == 24 || c == 92) {
        // A cell of these kinds without a plot stays empty; it gets no chance of a wanderer, as
        // this branch is already taken.
        if (plot != 0)
            plotKeeper(zone, v, cx, cy, plot);
    } else if (c == 91) {
        // The draw comes before the parity test, so it is made on odd cells too. Only cells with
        // an even sum can pass, which makes about one in forty overall.
        guildMaster(world, zone, v, cx, cy);
    } else if (zarn::rand() % 20 == 0 && (cx + cy) % 2 == 0) {
        wanderer(zone, v, cx, cy);
    }
}

void spawnNamedCharacters(Zone& zone, int32_t cx, int32_t cy)
{
    struct Named {
        int32_t race;
        const char* name;
        uint32_t flags;
        int32_t behaviour;
    };
    constexpr Named people[3] = {{257, "Harlov", 0x2000, 48},
                                 {258, "Minnet", 0x2000, 48},
                                 {19, "Tobrek", 0x102000, 16}};
    for (const Named& person : people) {
        auto c = std::make_unique<ZoneCreature>();
        c->kind = 3;
        c->race = person.race;
        c->position = zone.takeSpawnPosition(cx, cy, 2);
        c->appearance.flags |= person.flags;
        // These three get their looks here by race, and outfit is not called for them.
        setAppearanceForType(c->race, c->appearance, nullptr, false);
        std::strncpy(c->name, person.name, sizeof(c->name) - 1);
        c->behaviourFlags = person.behaviour;
        zone.addCreature(std::move(c));
    }
}

} // namespace zarn
