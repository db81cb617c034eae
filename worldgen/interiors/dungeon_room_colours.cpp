/*
 * Answers how a dungeon room looks from its packed cell, through fixed tables without state or
 * random draws, so equal arguments give equal answers. Wall and trim come as one pair from a
 * shared lookup, whereas pit depth and glow depend on the cell's kind alone.
 */
#include "worldgen/interiors/dungeon_room_colours.h"

#include "worldgen/cells/dungeon_layout.h"

namespace zarn {

namespace {

struct RoomColours {
    quoral::Vector3f wall;
    quoral::Vector3f trim;
};

RoomColours roomColours(uint32_t packedCell, PlaceKind dungeon)
{
    // Style 2 wins over the dungeon kind, so such a cell has the same pair in each dungeon: in
    // dungeon 43 its wall is still {255, 255, 30}, not {250, 280, 300}.
    if (DungeonCell::fromPacked(packedCell).style == 2)
        return {{255.0f, 255.0f, 30.0f}, {255.0f, 150.0f, 100.0f}};
    switch (static_cast<int32_t>(dungeon)) {
    case 40: return {{120.0f, 100.0f, 180.0f}, {60.0f, 180.0f, 160.0f}};
    case 41: return {{100.0f, 160.0f, 90.0f}, {100.0f, 180.0f, 160.0f}};
    case 42: return {{250.0f, 200.0f, 80.0f}, {129.0f, 255.0f, 255.0f}};
    case 43: return {{250.0f, 280.0f, 300.0f}, {180.0f, 200.0f, 260.0f}};
    case 44: return {{200.0f, 250.0f, 250.0f}, {50.0f, 160.0f, 40.0f}};
    case 45: return {{270.0f, 250.0f, 100.0f}, {270.0f, 200.0f, 100.0f}};
    case 46: return {{250.0f, 230.0f, 100.0f}, {200.0f, 230.0f, 100.0f}};
    case 47: return {{130.0f, 100.0f, 120.0f}, {130.0f, 160.0f, 160.0f}};
    default: return {{100.0f, 160.0f, 200.0f}, {129.0f, 255.0f, 255.0f}};
    }
}

} // namespace

int32_t dungeonPitDepth(uint32_t packedCell)
{
    switch (DungeonCell::fromPacked(packedCell).kind) {
    case 9: return 40;
    case 10: return 20;
    case 11:
    case 12: return 8;
    default: return 0;
    }
}

quoral::Vector3f dungeonWallColour(uint32_t packedCell, PlaceKind dungeon)
{
    return roomColours(packedCell, dungeon).wall;
}

quoral::Vector3f dungeonTrimColour(uint32_t packedCell, PlaceKind dungeon)
{
    return roomColours(packedCell, dungeon).trim;
}

// On false, glow keeps what the caller put there, so a default set beforehand survives.
bool dungeonGlowColour(uint32_t packedCell, quoral::Vector3f& glow)
{
    switch (DungeonCell::fromPacked(packedCell).kind) {
    case 9: glow = {10.0f, 10.0f, 10.0f}; return true;
    case 10: glow = {20.0f, 100.0f, 100.0f}; return true;
    case 11: glow = {260.0f, 100.0f, 10.0f}; return true;
    case 12: glow = {50.0f, 150.0f, 20.0f}; return true;
    default: return false;
    }
}

} // namespace zarn
