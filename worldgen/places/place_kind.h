#pragma once
#include <cstdint>

namespace zarn {

// The special place of a region. 6 and 11 name no place; Inn, Cave,
// BanditCamp, Catacombs, Sewers and Shrine never come from the region
// decision itself (the last group names the dungeons under places).
enum class PlaceKind : int32_t {
    None = 0,
    House = 1,
    Farm = 2,
    Inn = 3,
    Crypt = 4,
    Village = 5,
    Tower = 7,
    Castle = 8,
    Graveyard = 9,
    Mountain = 10,
    Cave = 12,
    Lake = 13,
    LavaLake = 14,
    AncientRuins = 15,
    CircleOfPower = 16,
    ManaPump = 17,
    Crater = 18,
    Volcano = 19,
    Tree = 20,
    Rock = 21,
    OldHut = 22,
    Island = 23,
    Arena = 24,
    Forest = 25,
    DarkForest = 26,
    EnchantedForest = 27,
    Canyon = 28,
    Rocks = 29,
    Plain = 30,
    Hill = 31,
    Grove = 32,
    Glade = 33,
    Camp = 34,
    BanditCamp = 35,
    Beach = 36,
    Altar = 37,
    Sanctuary = 38,
    Menhir = 39,
    Catacombs = 40,
    Sewers = 41,
    Mines = 42,
    Shrine = 43,
    Grotto = 44,
    Pyramid = 45,
    Temple = 46,
    Vault = 47,
};

constexpr int32_t placeKindLimit = 48; // one past the largest value

// The variant of a place that shapes its ground. 3 is never produced.
enum class PlaceSubKind : int32_t {
    Plain = 0,
    RaisedBase = 1,
    SpiralMound = 2,
    Moat = 4, // water, or lava in the Firelands
    Pit = 5,
};

} // namespace zarn
