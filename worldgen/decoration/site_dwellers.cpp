#include "worldgen/decoration/site_dwellers.h"

#include <span>

#include "core/random/crt_random.h"
#include "lands/creature_kind_pools.h"
#include "lands/zone_creature.h"
#include "speech/realm_attributes.h"

namespace zarn {

namespace {

// Race ids per site kind, in their order.
constexpr int32_t castleRaces[] = {
    0,   // ElfMale
    2,   // HumanMale
    9,   // DwarfMale
    4,   // GoblinMale
    11,  // OrcMale
    15,  // UndeadMale
    17,  // Skeleton
    165, // SkeletonKnight
    85,  // Imp
    43,  // Wizard
    45,  // Witch
    167, // Sorcerer
    230, // Necromancer
    225, // FlyingEye
    224, // AlphaDog
    217, // SavageDog
    59,  // Bat
    40,  // BlueSlime
    229, // Crawler
    227, // DarkCultistMale
    226, // DemonMarauder
    269, // Monstrosity
    94,  // Werewolf
};
constexpr int32_t sewerRaces[] = {
    75,  // Crocodile
    37,  // GreenSlime
    96,  // Zombie
    17,  // Skeleton
    173, // SkeletonDog
    51,  // Gnobold
    229, // Crawler
    73,  // Devourer
};
constexpr int32_t mineRaces[] = {
    224, // AlphaDog
    217, // SavageDog
    9,   // DwarfMale
    59,  // Bat
    96,  // Zombie
    94,  // Werewolf
    17,  // Skeleton
    47,  // Rockling
    46,  // Ogre
    225, // FlyingEye
};
constexpr int32_t shrineRaces[] = {
    105, // LemonBeetle
    102, // BarkBeetle
    104, // SnoutBeetle
    293, // Caterpillar
    60,  // Fly
    53,  // Hornet
    151, // Bumblebee
    295, // Snail
    294, // EarthCaterpillar
    291, // Bloomling
    290, // Habanero
    287, // Chiling
    70,  // RadishCreature
    69,  // PlantCreature
    54,  // InsectGuard
};
constexpr int32_t grottoRaces[] = {
    37,  // GreenSlime
    59,  // Bat
    149, // Merman
    202, // PirateMale
    106, // Crab
    107, // SeaCrab
    47,  // Rockling
};
constexpr int32_t pyramidRaces[] = {
    96,  // Zombie
    17,  // Skeleton
    77,  // Anubis
    78,  // Horus
    81,  // Djinn
    83,  // NomadMale
    72,  // DesertOnionling
    103, // FireBeetle
    75,  // Crocodile
    42,  // SandHorror
    7,   // LizardmanMale
};
constexpr int32_t templeRaces[] = {
    96,  // Zombie
    17,  // Skeleton
    77,  // Anubis
    78,  // Horus
    81,  // Djinn
    83,  // NomadMale
    68,  // Frog
    62,  // Mosquito
    75,  // Crocodile
    172, // Makake
    60,  // Fly
    13,  // FrogmanMale
};
constexpr int32_t vaultRaces[] = {
    85,  // Imp
    225, // FlyingEye
    226, // DemonMarauder
    227, // DarkCultistMale
    73,  // Devourer
    229, // Crawler
    82,  // Minotaur
    174, // LavaTurtle
    199, // Seeker
};
constexpr int32_t cryptRaces[] = {
    96,  // Zombie
    17,  // Skeleton
    165, // SkeletonKnight
    97,  // Vampire
    230, // Necromancer
    173, // SkeletonDog
    269, // Monstrosity
    296, // DarkJester
    41,  // Frightener
    15,  // UndeadMale
};

std::span<const int32_t> racesOf(int32_t siteKind)
{
    switch (siteKind) {
    case 8: return castleRaces;
    case 41: return sewerRaces;
    case 42: return mineRaces;
    case 43: return shrineRaces;
    case 44: return grottoRaces;
    case 45: return pyramidRaces;
    case 46: return templeRaces;
    case 47: return vaultRaces;
    default: return cryptRaces; // the Catacombs and every other kind
    }
}

} // namespace

void pickSiteDweller(int32_t siteKind, int32_t realmSeed, ZoneCreature& creature)
{
    bool realmPerson = false;
    if (realmIsHostile(realmSeed))
        realmPerson = zarn::rand() % 8 == 0;
    if (realmPerson) {
        creature.race = realmPeopleKind(realmSeed, zarn::rand());
        creature.faction = realmFactionKind(realmSeed);
        creature.realmSeed = realmSeed;
        if (realmFlagBit(realmSeed) == 0)
            creature.appearance.flags |= 0x100000u;
    } else {
        const std::span<const int32_t> races = racesOf(siteKind);
        creature.race = races[static_cast<size_t>(zarn::rand()) % races.size()];
    }
    creature.race = pickCreatureVariant(creature.race);
}

} // namespace zarn
