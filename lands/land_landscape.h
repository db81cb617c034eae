#pragma once
#include <cstdint>

#include "worldgen/landscape/biome_kind.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/places/place_kind.h"

// What a land asks of its world: the landscape's pure queries, the day
// number and the local player's progress. Lands read the world through this
// face so that a land can also be built over a landscape made up for a case.
namespace zarn {

class World;
struct PlayerRecord;

class LandLandscape {
public:
    virtual ~LandLandscape() = default;

    virtual bool isRegionGrouped(int32_t rx, int32_t ry) const = 0;
    virtual PlaceKind placeKind(int32_t rx, int32_t ry, bool grouped) const = 0;
    virtual GridPoint placeCentre(int32_t rx, int32_t ry, bool grouped) const = 0;
    // x = 2,147,483,647 where no biome cell governs the block.
    virtual GridPoint biomeCellAt(int32_t x, int32_t y) const = 0;
    virtual BiomeKind biomeKind(int32_t cx, int32_t cy) const = 0;
    virtual PlaceKind dungeonKind(int32_t rx, int32_t ry, PlaceKind place, bool grouped) const = 0;
    virtual int32_t realmSeed(int32_t rx, int32_t ry, bool grouped) const = 0;
    // Negative when the place has no named owner.
    virtual int32_t placeNameRace(int32_t rx, int32_t ry, PlaceKind place) const = 0;
    virtual int32_t placeNameSeed(int32_t rx, int32_t ry) const = 0;
    virtual int32_t dayNumber() const = 0;
    // The local player's progress; none when the world has no local player.
    virtual const PlayerRecord* localPlayerRecord() const = 0;
};

// The landscape of a live world.
class WorldLandscape final : public LandLandscape {
public:
    explicit WorldLandscape(const World* world) : world_(world) {}

    bool isRegionGrouped(int32_t rx, int32_t ry) const override;
    PlaceKind placeKind(int32_t rx, int32_t ry, bool grouped) const override;
    GridPoint placeCentre(int32_t rx, int32_t ry, bool grouped) const override;
    GridPoint biomeCellAt(int32_t x, int32_t y) const override;
    BiomeKind biomeKind(int32_t cx, int32_t cy) const override;
    PlaceKind dungeonKind(int32_t rx, int32_t ry, PlaceKind place, bool grouped) const override;
    int32_t realmSeed(int32_t rx, int32_t ry, bool grouped) const override;
    int32_t placeNameRace(int32_t rx, int32_t ry, PlaceKind place) const override;
    int32_t placeNameSeed(int32_t rx, int32_t ry) const override;
    int32_t dayNumber() const override;
    const PlayerRecord* localPlayerRecord() const override;

private:
    const World* world_;
};

} // namespace zarn
