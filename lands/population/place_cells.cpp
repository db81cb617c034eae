/*
 * Works out what the spawners ask about the cells of a place's square and remembers it, so that
 * later zones of the place reuse the answers. The constructor computes every weight at once, while
 * kinds and landscape are filled in by the first question about a cell. placeCellsOf is the way
 * in: it looks through the thread's kept squares and, when none serves, builds a new one over the
 * least recently used.
 */
#include "lands/population/place_cells.h"

#include <memory>

#include "lands/population/cell_tests.h"

namespace zarn {

PlaceCells::PlaceCells(const World& world, const PopulationRegion& region)
    : world_(&world), seed_(world.seed()), seededValues_(world.seededValues), region_(region)
{
    const RegionCellSquare square = regionCellSquare(region);
    x0_ = square.x0;
    y0_ = square.y0;
    side_ = square.side;
    weights_.resize(side_ * side_);
    // cell(i) reads x0_, y0_ and side_, so they are set before this loop. With side 64, index 130
    // is the cell at x0_ + 2, y0_ + 2.
    for (size_t i = 0; i < weights_.size(); ++i) {
        const GridPoint c = cell(i);
        weights_[i] = cellPlaceWeight(world, region, c.x, c.y);
        if (weights_[i] > 0.5f)
            inside_.push_back(static_cast<uint32_t>(i));
    }
    kinds_.assign(weights_.size(), unknownKind);
    landscape_.assign(weights_.size(), 0);
}

bool PlaceCells::serves(const World& world, const PopulationRegion& region) const
{
    // rawX, rawY and level are left out because no answer depends on them, so all the regions of a
    // group can share one square.
    return seed_ == world.seed() && seededValues_ == world.seededValues && region_.rx == region.rx &&
           region_.ry == region.ry && region_.grouped == region.grouped &&
           region_.place == region.place && region_.centre == region.centre;
}

CellKind PlaceCells::kind(size_t i)
{
    if (kinds_[i] == unknownKind) {
        const GridPoint c = cell(i);
        kinds_[i] = static_cast<int16_t>(world_->cellKind(c.x, c.y));
    }
    return kinds_[i];
}

uint8_t PlaceCells::landscape(size_t i)
{
    if (!(landscape_[i] & knownBit)) {
        const GridPoint c = cell(i);
        const CellLandscape at = cellLandscapeAt(*world_, c.x, c.y);
        // knownBit marks the sample as taken even when the other three bits are clear; without it
        // such a cell would be sampled again on every question.
        landscape_[i] = knownBit | (at.openDry ? openDryBit : 0) | (at.river ? riverBit : 0) |
                        (at.lava ? lavaBit : 0);
    }
    return landscape_[i];
}

namespace {

// Four places: a zone's own and the neighbours a thread may take turns
// with. A grouped square is about 130 KB.
constexpr size_t keptPlaces = 4;

struct KeptPlaces {
    std::unique_ptr<PlaceCells> squares[keptPlaces];
    uint64_t lastUse[keptPlaces] = {};
    uint64_t clock = 0;
};

thread_local KeptPlaces kept;

} // namespace

PlaceCells& placeCellsOf(const World& world, const PopulationRegion& region)
{
    ++kept.clock;
    size_t oldest = 0;
    for (size_t k = 0; k < keptPlaces; ++k) {
        std::unique_ptr<PlaceCells>& square = kept.squares[k];
        if (square && square->serves(world, region)) {
            kept.lastUse[k] = kept.clock;
            // The square may still point to an earlier world with equal seeds, so the pointer is
            // replaced before any unfilled cell is asked about.
            square->askThrough(world);
            return *square;
        }
        // Unused slots hold 0 and are filled first: after two places the uses are 1, 2, 0, 0 and
        // slot 2 is taken.
        if (kept.lastUse[k] < kept.lastUse[oldest])
            oldest = k;
    }
    kept.squares[oldest] = std::make_unique<PlaceCells>(world, region);
    kept.lastUse[oldest] = kept.clock;
    return *kept.squares[oldest];
}

} // namespace zarn
