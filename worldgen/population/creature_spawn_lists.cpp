#include "worldgen/population/creature_spawn_tables.h"

// The wild creatures of the world, one list a line: races, group sizes (bits
// of 1, 2, 4, 8, 16), climate mask, terrain mask. The order is part of the
// world: a cell draws among its matches in this order.
namespace zarn {

const SpawnListRow spawnListRows[120] = {
    {{17, 179}, 2, 2, 4, 2080},      // Skeleton, BonePile
    {{19}, 1, 2, 1, 2048},           // Collie
    {{20}, 1, 2, 1, 2048},           // ShepherdDog
    {{21}, 1, 2, 5, 2048},           // SkullBull
    {{22, 23}, 2, 2, 9, 2048},       // Alpaca, BrownAlpaca
    {{25}, 1, 1, 161, 71},           // Turtle
    {{26}, 1, 2, 129, 2048},         // Terrier
    {{27}, 1, 2, 9, 2048},           // ScottishTerrier
    {{28}, 1, 2, 128, 2048},         // Wolf
    {{29}, 1, 1, 32, 2048},          // Panther
    {{30, 31, 32}, 3, 1, 1, 2048},   // Cat, BrownCat, WhiteCat
    {{33}, 1, 2, 1, 2048},           // Pig
    {{34}, 1, 2, 1, 2048},           // Sheep
    {{35}, 1, 2, 129, 2048},         // Bunny
    {{36}, 1, 2, 96, 2048},          // Porcupine
    {{37}, 1, 2, 1, 2048},           // GreenSlime
    {{40}, 1, 2, 0, 3},              // BlueSlime
    {{38}, 1, 2, 0, 32},             // PinkSlime
    {{39}, 1, 2, 0, 1536},           // YellowSlime
    {{41}, 1, 2, 4, 2048},           // Frightener
    {{42}, 1, 2, 16, 2048},          // SandHorror
    {{46}, 1, 2, 201, 2048},         // Ogre
    {{47}, 1, 2, 0, 16},             // Rockling
    {{49}, 1, 4, 2, 2080},           // PolarGnoll
    {{50}, 1, 2, 96, 8},             // Monkey
    {{53, 177}, 2, 2, 1, 2048},      // Hornet, HornetsNest
    {{54}, 1, 2, 129, 2048},         // InsectGuard
    {{55}, 1, 2, 135, 2048},         // Crow
    {{56}, 1, 2, 1, 2048},           // Chicken
    {{57}, 1, 2, 0, 4},              // Seagull
    {{58}, 1, 2, 32, 8},             // Parrot
    {{59}, 1, 2, 0, 32},             // Bat
    {{60}, 1, 16, 129, 1},           // Fly
    {{61}, 1, 16, 129, 1},           // Midge
    {{62}, 1, 16, 112, 1},           // Mosquito
    {{63}, 1, 2, 1, 2048},           // PlainRunner
    {{64}, 1, 2, 32, 2048},          // LeafRunner
    {{65}, 1, 2, 2, 2048},           // SnowRunner
    {{66}, 1, 2, 16, 2048},          // DesertRunner
    {{67}, 1, 2, 32, 1},             // Peacock
    {{68}, 1, 2, 241, 3},            // Frog
    {{69, 193}, 2, 2, 1, 2048},      // PlantCreature, PlantCreatureSprout
    {{70, 192}, 2, 2, 1, 2048},      // RadishCreature, RadishCreatureSprout
    {{71}, 1, 2, 1, 2048},           // Onionling
    {{72}, 1, 2, 16, 2048},          // DesertOnionling
    {{73}, 1, 2, 256, 2048},         // Devourer
    {{74}, 1, 1, 1, 3},              // Duckbill
    {{75}, 1, 2, 112, 3},            // Crocodile
    {{81}, 1, 1, 48, 2048},          // Djinn
    {{82}, 1, 1, 256, 2048},         // Minotaur
    {{85}, 1, 2, 256, 2048},         // Imp
    {{86}, 1, 2, 0, 71},             // Spitter
    {{87, 180}, 2, 2, 129, 2048},    // Mole, Molehill
    {{88}, 1, 2, 129, 2048},         // Biter
    {{263}, 1, 1, 128, 2048},        // Treant
    {{89}, 1, 2, 96, 8},             // Koala
    {{90}, 1, 2, 129, 8},            // Squirrel
    {{91}, 1, 2, 128, 1},            // Raccoon
    {{92}, 1, 1, 132, 8},            // Owl
    {{93}, 1, 2, 2, 5},              // Penguin
    {{94}, 1, 1, 4, 2048},           // Werewolf
    {{96}, 1, 16, 4, 2080},          // Zombie
    {{178}, 1, 2, 4, 2048},          // UnholyTomb
    {{97}, 1, 1, 4, 2048},           // Vampire
    {{98}, 1, 2, 1, 2048},           // Horse
    {{99}, 1, 2, 16, 2048},          // Camel
    {{100}, 1, 2, 1, 2048},          // Cow
    {{102}, 1, 2, 129, 8},           // BarkBeetle
    {{103}, 1, 2, 256, 2048},        // FireBeetle
    {{104}, 1, 2, 129, 2048},        // SnoutBeetle
    {{105}, 1, 2, 129, 2048},        // LemonBeetle
    {{106}, 1, 2, 0, 4},             // Crab
    {{107}, 1, 2, 0, 4},             // SeaCrab
    {{145}, 1, 2, 0, 66},            // SapphireFish
    {{146}, 1, 2, 0, 66},            // LemonFish
    {{147}, 1, 2, 0, 64},            // Seahorse
    {{148, 149}, 2, 2, 0, 68},       // Mermaid, Merman
    {{150}, 1, 1, 0, 64},            // Shark
    {{151}, 1, 1, 1, 2048},          // Bumblebee
    {{152}, 1, 1, 0, 64},            // LanternFish
    {{153}, 1, 1, 0, 64},            // MawFish
    {{154}, 1, 2, 32, 2},            // Piranha
    {{155}, 1, 1, 0, 64},            // Blowfish
    {{156}, 1, 2, 129, 1},           // Beaver
    {{157}, 1, 1, 128, 2048},        // Moose
    {{158}, 1, 2, 64, 2048},         // Zebra
    {{159, 200}, 2, 2, 96, 2048},    // Elephant, BabyElephant
    {{160}, 1, 2, 2, 2048},          // Iceling
    {{201}, 1, 2, 2, 2048},          // BabyMammoth
    {{161}, 1, 1, 64, 2048},         // Rhino
    {{162}, 1, 2, 64, 2048},         // Ostrich
    {{163, 164}, 2, 2, 96, 2048},    // LionMale, LionFemale
    {{165}, 1, 2, 4, 2048},          // SkeletonKnight
    {{166}, 1, 2, 4, 2048},          // SkeletonHorse
    {{168}, 1, 2, 64, 2048},         // Hyena
    {{169}, 1, 2, 64, 2048},         // Giraffe
    {{170}, 1, 2, 96, 2048},         // Warthog
    {{171}, 1, 2, 64, 8},            // Antelope
    {{172}, 1, 2, 96, 8},            // Makake
    {{173}, 1, 2, 4, 2048},          // SkeletonDog
    {{174}, 1, 1, 0, 384},           // LavaTurtle
    {{210}, 1, 2, 96, 1},            // Flamingo
    {{216}, 1, 4, 2, 2080},          // SnowGnobold
    {{217, 224}, 2, 2, 129, 2048},   // SavageDog, AlphaDog
    {{218, 219}, 2, 2, 2, 2048},     // SnowLionMale, SnowLionFemale
    {{220}, 1, 2, 2, 2048},          // SnowLeopard
    {{225}, 1, 2, 256, 2048},        // FlyingEye
    {{226}, 1, 2, 256, 2048},        // DemonMarauder
    {{227, 228}, 2, 4, 256, 2080},   // DarkCultistMale, DarkCultistFemale
    {{229}, 1, 16, 256, 2048},       // Crawler
    {{269}, 1, 1, 4, 2048},          // Monstrosity
    {{270}, 1, 1, 4, 2048},          // SkullSlater
    {{277}, 1, 1, 128, 2048},        // ManaDeer
    {{276}, 1, 1, 4, 2048},          // Wraith
    {{287}, 1, 2, 81, 2048},         // Chiling
    {{290}, 1, 2, 80, 2048},         // Habanero
    {{291}, 1, 2, 137, 2048},        // Bloomling
    {{293}, 1, 2, 137, 2048},        // Caterpillar
    {{294}, 1, 2, 137, 8},           // EarthCaterpillar
    {{295}, 1, 2, 137, 8},           // Snail
};

// Levels of wild creatures by race, as inclusive ranges; every race not
// listed is level 0 (a few level-0 races are listed all the same).
const RaceLevelRow raceLevelRows[] = {
    {22, 22, 0}, {26, 27, 0}, {30, 35, 0}, {55, 57, 0}, {60, 60, 0}, {74, 74, 0},
    {87, 87, 0}, {100, 100, 0}, {180, 180, 0}, {192, 193, 0},

    {23, 23, 1}, {25, 25, 1}, {37, 37, 1}, {50, 50, 1}, {53, 53, 1}, {58, 59, 1},
    {63, 63, 1}, {67, 69, 1}, {71, 71, 1}, {88, 89, 1}, {96, 96, 1}, {98, 99, 1},
    {104, 106, 1}, {146, 147, 1}, {151, 151, 1}, {162, 162, 1}, {171, 171, 1}, {177, 178, 1},
    {288, 288, 1}, {291, 291, 1}, {293, 293, 1}, {295, 295, 1},

    {17, 17, 2}, {20, 21, 2}, {28, 28, 2}, {36, 36, 2}, {40, 40, 2}, {46, 47, 2},
    {54, 54, 2}, {61, 61, 2}, {64, 64, 2}, {70, 70, 2}, {72, 72, 2}, {85, 86, 2},
    {90, 93, 2}, {102, 102, 2}, {107, 108, 2}, {119, 119, 2}, {145, 145, 2}, {152, 152, 2},
    {155, 159, 2}, {166, 166, 2}, {168, 170, 2}, {172, 172, 2}, {179, 179, 2}, {210, 210, 2},
    {220, 220, 2}, {225, 225, 2}, {229, 229, 2}, {277, 277, 2}, {294, 294, 2},

    {29, 29, 3}, {38, 38, 3}, {41, 42, 3}, {65, 65, 3}, {73, 73, 3}, {75, 75, 3},
    {83, 84, 3}, {94, 94, 3}, {103, 103, 3}, {114, 116, 3}, {148, 149, 3}, {153, 154, 3},
    {161, 161, 3}, {163, 165, 3}, {173, 174, 3}, {191, 191, 3}, {217, 219, 3}, {226, 226, 3},
    {263, 263, 3}, {269, 270, 3}, {276, 276, 3}, {287, 287, 3}, {296, 296, 3},

    {19, 19, 4}, {39, 39, 4}, {62, 62, 4}, {66, 66, 4}, {81, 82, 4}, {97, 97, 4},
    {109, 109, 4}, {150, 150, 4}, {160, 160, 4}, {224, 224, 4}, {290, 290, 4},
};

const int raceLevelRowCount = static_cast<int>(sizeof(raceLevelRows) / sizeof(raceLevelRows[0]));

} // namespace zarn
