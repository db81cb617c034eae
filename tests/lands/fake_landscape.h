#pragma once
#include <map>
#include <set>

#include "core/math/floor_divide.h"
#include "lands/land.h"

// A landscape made up for a case: the places it is given, each region's
// centre in the middle of its region (or group), and biome cells of 8 × 8
// regions, so land (cx, cy) holds regions 8cx … 8cx + 7.
namespace zarn::testing {

struct FakePlace {
    PlaceKind kind = PlaceKind::None;
    bool dungeon = false;
    int32_t realm = 0;
    int32_t nameRace = -1;
};

class FakeLandscape : public LandLandscape {
public:
    // Keyed by region, or by the even corner of a group.
    std::map<RegionPair, FakePlace> places;
    std::set<RegionPair> groups; // even corners
    BiomeKind biome = BiomeKind::Plains;
    int32_t day = 0;
    const PlayerRecord* player = nullptr;

    void add(PlaceKind kind, int32_t rx, int32_t ry) { places[{rx, ry}].kind = kind; }
    void addGroup(PlaceKind kind, int32_t rx, int32_t ry)
    {
        groups.insert({rx, ry});
        add(kind, rx, ry);
    }

    bool isRegionGrouped(int32_t rx, int32_t ry) const override
    {
        return groups.count(corner(rx, ry)) != 0;
    }
    PlaceKind placeKind(int32_t rx, int32_t ry, bool grouped) const override
    {
        return at(rx, ry, grouped).kind;
    }
    GridPoint placeCentre(int32_t rx, int32_t ry, bool grouped) const override
    {
        RegionPair r = grouped ? corner(rx, ry) : RegionPair{rx, ry};
        int32_t half = grouped ? 1024 : 512;
        return {r.first * 1024 + half, r.second * 1024 + half};
    }
    GridPoint biomeCellAt(int32_t x, int32_t y) const override
    {
        return {floorDivide(x, 8192), floorDivide(y, 8192)};
    }
    BiomeKind biomeKind(int32_t, int32_t) const override { return biome; }
    PlaceKind dungeonKind(int32_t rx, int32_t ry, PlaceKind, bool grouped) const override
    {
        return at(rx, ry, grouped).dungeon ? PlaceKind::Catacombs : PlaceKind::None;
    }
    int32_t realmSeed(int32_t rx, int32_t ry, bool grouped) const override
    {
        return at(rx, ry, grouped).realm;
    }
    int32_t placeNameRace(int32_t rx, int32_t ry, PlaceKind) const override
    {
        return at(rx, ry, isRegionGrouped(rx, ry)).nameRace;
    }
    int32_t placeNameSeed(int32_t rx, int32_t ry) const override { return rx * 31 + ry; }
    int32_t dayNumber() const override { return day; }
    const PlayerRecord* localPlayerRecord() const override { return player; }

private:
    static RegionPair corner(int32_t rx, int32_t ry)
    {
        return {floorDivide(rx, 2) * 2, floorDivide(ry, 2) * 2};
    }
    FakePlace at(int32_t rx, int32_t ry, bool grouped) const
    {
        auto it = places.find(grouped ? corner(rx, ry) : RegionPair{rx, ry});
        return it == places.end() ? FakePlace{} : it->second;
    }
};

} // namespace zarn::testing
