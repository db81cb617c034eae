#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "lands/population/population_region.h"
#include "world/world.h"
#include "worldgen/cells/cell_kind.h"
#include "worldgen/landscape/grid_point.h"

// The cell square of a place's region (64 × 64 cells, 128 × 128 grouped)
// with what the place's spawners ask of each cell: the place weight at its
// centre, its planned kind and the landscape at its centre. Every zone of a
// place asks the same questions of the same cells, and the answers follow
// from the world's seed and the region alone, so each generating thread
// keeps the squares of the last few places it populated and answers their
// further zones from them. A square is only ever read and filled by the
// thread that keeps it: nothing is shared, nothing is locked.
namespace zarn {

class PlaceCells {
public:
    PlaceCells(const World& world, const PopulationRegion& region);
    PlaceCells(const PlaceCells&) = delete;
    PlaceCells& operator=(const PlaceCells&) = delete;

    // The square's cells, cx outer, cy inner; each wraps to 32 bits.
    size_t count() const { return weights_.size(); }
    GridPoint cell(size_t i) const
    {
        return {static_cast<int32_t>(x0_ + static_cast<int64_t>(i / side_)),
                static_cast<int32_t>(y0_ + static_cast<int64_t>(i % side_))};
    }
    // cellPlaceWeight at the cell's centre.
    float weight(size_t i) const { return weights_[i]; }
    // The cells whose weight exceeds 0.5, in the square's order.
    const std::vector<uint32_t>& inside() const { return inside_; }

    // World::cellKind, worked out on the first question.
    CellKind kind(size_t i);
    // Land::isOpenDryCell, isRiverCell and isLavaCell: one landscape
    // sample at the cell's centre, taken on the first question.
    bool openDry(size_t i) { return landscape(i) & openDryBit; }
    bool river(size_t i) { return landscape(i) & riverBit; }
    bool lava(size_t i) { return landscape(i) & lavaBit; }

    // Whether the square answers for this world and region: any world of
    // the same seed gives the same answers.
    bool serves(const World& world, const PopulationRegion& region) const;
    // The world asked through from now on (the square may outlive a world).
    void askThrough(const World& world) { world_ = &world; }

private:
    static constexpr uint8_t knownBit = 1, openDryBit = 2, riverBit = 4, lavaBit = 8;
    static constexpr int16_t unknownKind = -1;

    uint8_t landscape(size_t i);

    const World* world_;
    int32_t seed_;
    std::array<int32_t, World::seededValueCount> seededValues_;
    PopulationRegion region_;
    int64_t x0_, y0_; // the square's first cell
    size_t side_;     // 64, or 128 grouped
    std::vector<float> weights_;
    std::vector<uint32_t> inside_;
    std::vector<int16_t> kinds_; // cell kinds are small
    std::vector<uint8_t> landscape_;
};

// The calling thread's square of the region's place, made on first use.
// The reference stays valid until the thread asks for several other places.
PlaceCells& placeCellsOf(const World& world, const PopulationRegion& region);

} // namespace zarn
