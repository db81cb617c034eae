#pragma once
#include <cstdint>

namespace zarn {

// The planned content of a 16 × 16-block cell, 0 … 100. Generation, the map,
// lands, speech and the respawn search all compare it by number, and a range
// of values stands for one thing (fields 27 … 33, stairs 71 … 85), so it is a
// plain int32 with named values rather than a closed enumeration.
using CellKind = int32_t;

namespace cellkind {
constexpr CellKind None = 0;
constexpr CellKind LeafTree = 1;
constexpr CellKind Conifer = 2;
constexpr CellKind BranchingTree = 3;
constexpr CellKind JungleTree = 4;
constexpr CellKind PalmTree = 5;
constexpr CellKind VillageTree = 6;
constexpr CellKind VillagePalm = 7;
constexpr CellKind GiantTree = 8;
constexpr CellKind Boulder = 9;
constexpr CellKind RockCluster = 10;
constexpr CellKind Rock = 11;
constexpr CellKind BigRock = 12;
constexpr CellKind LoreRock = 13;
constexpr CellKind MarkedRock = 14;
constexpr CellKind MarkedLandform = 15;
constexpr CellKind SunkenMarker = 18;
constexpr CellKind TreeStump = 19;
constexpr CellKind FallenLog = 20;
constexpr CellKind HollowLog = 21;
constexpr CellKind HouseWing = 22;
constexpr CellKind HouseWingTall = 23;
constexpr CellKind HouseMain = 24;
constexpr CellKind VillageBuildingA = 25;
constexpr CellKind VillageBuildingB = 26;
constexpr CellKind Field = 27; // 27 + crop 0 … 6
constexpr CellKind GraveField = 34;
constexpr CellKind Grave = 35;
constexpr CellKind GraveyardCentre = 36;
constexpr CellKind Tomb = 37;
constexpr CellKind GraveTall = 38;
constexpr CellKind CatacombEntrance = 39;
constexpr CellKind CavePassage = 41;
constexpr CellKind CaveHall = 43;
constexpr CellKind Castle = 45;
constexpr CellKind CastleGate = 46;
constexpr CellKind CastleTower = 47;
constexpr CellKind RuinA = 49;
constexpr CellKind RuinB = 50;
constexpr CellKind LandmarkAnnex = 51;
constexpr CellKind Tower = 52;
constexpr CellKind StartShrine = 53;
constexpr CellKind CircleStone = 54;
constexpr CellKind Menhir = 55;
constexpr CellKind CircleNorth = 56;
constexpr CellKind Altar = 57;
constexpr CellKind LandmarkHall = 60;
constexpr CellKind MarkedPit = 62;
constexpr CellKind LakeSide = 63;
constexpr CellKind MountainSide = 65;
constexpr CellKind ManaPump = 66;
constexpr CellKind ManaPipe = 67;
constexpr CellKind ManaPipeEnd = 68;
constexpr CellKind SideStructureA = 69;
constexpr CellKind SideStructureB = 70;
constexpr CellKind ShrineStairs = 71; // 71 … 75, 75 on the anchor
constexpr CellKind MineStairs = 76;   // 76 … 80
constexpr CellKind VaultStairs = 81;  // 81 … 85
constexpr CellKind UndergroundEntrance = 86;
constexpr CellKind OldHutSide = 87;
constexpr CellKind OldHutCorner = 88;
constexpr CellKind OldHut = 89;
constexpr CellKind GuildHallWing = 90;
constexpr CellKind GuildHall = 91;
constexpr CellKind VillageCentre = 92;
constexpr CellKind PlaceFloor = 93;
constexpr CellKind PyramidEntrance = 94;
constexpr CellKind TempleEntrance = 95;
constexpr CellKind ArenaTower = 96;
constexpr CellKind ArenaGate = 97;
constexpr CellKind Camp = 98;
constexpr CellKind CampTent = 99;
constexpr CellKind MarkedVault = 100;
constexpr CellKind Limit = 101; // one past the largest value
} // namespace cellkind

// The cells of village houses and the village centre (22 … 26, 92).
bool isVillageHouseCellKind(CellKind kind);

} // namespace zarn
