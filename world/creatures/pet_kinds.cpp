#include "world/creatures/pet_kinds.h"

#include <array>

namespace zarn {
namespace {

constexpr std::array<int32_t, 46> petKindTable = {
    35,  // Bunny
    87,  // Mole
    60,  // Fly
    55,  // Crow
    34,  // Sheep
    30,  // Cat
    33,  // Pig
    98,  // Horse
    25,  // Turtle
    53,  // Hornet
    67,  // Peacock
    102, // BarkBeetle
    104, // SnoutBeetle
    105, // LemonBeetle
    19,  // Collie
    92,  // Owl
    56,  // Chicken
    50,  // Monkey
    27,  // ScottishTerrier
    75,  // Crocodile
    26,  // Terrier
    99,  // Camel
    106, // Crab
    63,  // PlainRunner
    66,  // DesertRunner
    64,  // LeafRunner
    65,  // SnowRunner
    74,  // Duckbill
    36,  // Porcupine
    57,  // Seagull
    58,  // Parrot
    59,  // Bat
    62,  // Mosquito
    88,  // Biter
    201, // BabyMammoth
    200, // BabyElephant
    192, // RadishCreatureSprout
    193, // PlantCreatureSprout
    156, // Beaver
    89,  // Koala
    151, // Bumblebee
    103, // FireBeetle
    210, // Flamingo
    293, // Caterpillar
    294, // EarthCaterpillar
    295, // Snail
};

struct PetFoodDrop {
    int32_t kind;
    std::array<int32_t, 4> petKinds;
};

constexpr std::array<PetFoodDrop, 8> petFoodDrops = {{
    {17, {40, 37, 38, 39}},  // Skeleton: the four slimes
    {41, {40, 37, 38, 39}},  // Frightener
    {96, {40, 37, 38, 39}},  // Zombie
    {165, {40, 37, 38, 39}}, // SkeletonKnight
    {49, {93, 86, 61, 201}}, // PolarGnoll: Penguin, Spitter, Midge, BabyMammoth
    {160, {93, 86, 61, 201}}, // Iceling
    {216, {93, 86, 61, 201}}, // SnowGnobold
    {45, {90, 91, 23, 22}},  // Witch: Squirrel, Raccoon, BrownAlpaca, Alpaca
}};

} // namespace

std::vector<int32_t> petKindList()
{
    return {petKindTable.begin(), petKindTable.end()};
}

std::map<int32_t, std::vector<int32_t>> petFoodDropTable()
{
    std::map<int32_t, std::vector<int32_t>> table;
    for (const PetFoodDrop& drop : petFoodDrops)
        table[drop.kind] = {drop.petKinds.begin(), drop.petKinds.end()};
    return table;
}

} // namespace zarn
