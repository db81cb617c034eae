/*
 * Covers a zone's filled cells with boxes in two steps. The first scans the cells upwards, grows a
 * box from each cell not yet taken and marks what it covers, so these boxes never overlap. The
 * second widens the boxes against the filled cells alone, ignoring what was taken, which lets
 * neighbours overlap.
 */
#include "render/zones/occluder_boxes.h"

#include <algorithm>

namespace gfx {

// A negative width or a high below low gives an empty grid instead of a huge size after the
// conversion to size_t.
FilledCells::FilledCells(int32_t across, int32_t low, int32_t high)
    : across_(std::max(across, 0)), low_(low), high_(std::max(high, low)),
      cells_(size_t(across_) * size_t(across_) * size_t(high_ - low_))
{
}

namespace {

// Whether `test` holds for every cell of the box.
template <class Test>
bool everyCell(const OccluderBox& b, Test test)
{
    for (int32_t z = b.lo[2]; z < b.hi[2]; ++z)
        for (int32_t y = b.lo[1]; y < b.hi[1]; ++y)
            for (int32_t x = b.lo[0]; x < b.hi[0]; ++x)
                if (!test(x, y, z))
                    return false;
    return true;
}

// The cells still to be put in a box: filled and not yet taken.
class Unclaimed {
public:
    explicit Unclaimed(const FilledCells& cells)
        : cells_(cells), taken_(size_t(cells.across()) * size_t(cells.across()) * size_t(cells.high() - cells.low()))
    {
    }
    bool open(int32_t x, int32_t y, int32_t z) const { return cells_.filled(x, y, z) && !taken_[index(x, y, z)]; }
    bool openBox(const OccluderBox& b) const
    {
        return everyCell(b, [&](int32_t x, int32_t y, int32_t z) { return open(x, y, z); });
    }
    void take(const OccluderBox& b)
    {
        everyCell(b, [&](int32_t x, int32_t y, int32_t z) {
            // Returning true keeps everyCell going, so the whole box is marked.
            taken_[index(x, y, z)] = 1;
            return true;
        });
    }

private:
    size_t index(int32_t x, int32_t y, int32_t z) const
    {
        const size_t n = size_t(cells_.across());
        return (size_t(z - cells_.low()) * n + size_t(y)) * n + size_t(x);
    }
    // Held by reference, so the cells must outlive this object.
    const FilledCells& cells_;
    std::vector<uint8_t> taken_;
};

// The layer of cells a cell thick against the box's side along `axis`:
// above its high side or below its low one.
OccluderBox layerBeside(const OccluderBox& box, int axis, bool above)
{
    OccluderBox layer = box;
    // For a box from 4 to 7 along the axis, the layer above is cell 7 and the one below is cell 3.
    layer.lo[axis] = above ? box.hi[axis] : box.lo[axis] - 1;
    layer.hi[axis] = layer.lo[axis] + 1;
    return layer;
}

// Grows the box by one cell along `axis` while that keeps every cell of it
// open and within `limit` cells and `end`.
void grow(const Unclaimed& unclaimed, OccluderBox& box, int axis, int32_t limit, int32_t end)
{
    // The end test comes first, as the cell lookups do not check their range.
    while (box.hi[axis] < end && box.hi[axis] - box.lo[axis] < limit) {
        if (!unclaimed.openBox(layerBeside(box, axis, true)))
            return;
        box.hi[axis] += 1;
    }
}

bool allFilled(const FilledCells& cells, const OccluderBox& b)
{
    return everyCell(b, [&](int32_t x, int32_t y, int32_t z) { return cells.filled(x, y, z); });
}

bool coversEnough(const OccluderBox& b, int32_t smallest)
{
    // The middle of the sorted sides decides: with smallest 8, a 16 × 16 × 1 box passes, while 20
    // × 4 × 4 fails.
    int32_t sides[3] = {b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]};
    std::sort(sides, sides + 3);
    return sides[1] >= smallest;
}

} // namespace

std::vector<OccluderBox> occluderBoxes(const FilledCells& cells, int32_t across, int32_t layers, int32_t smallest)
{
    std::vector<OccluderBox> boxes;
    Unclaimed unclaimed(cells);
    const int32_t n = cells.across();
    for (int32_t z = cells.low(); z < cells.high(); ++z)
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                if (!unclaimed.open(x, y, z))
                    continue;
                OccluderBox box{{x, y, z}, {x + 1, y + 1, z + 1}};
                // Each growth tests a layer as wide as the box already is, so the order x, y, z
                // shapes the result.
                grow(unclaimed, box, 0, across, n);
                grow(unclaimed, box, 1, across, n);
                grow(unclaimed, box, 2, layers, cells.high());
                // Taken even when the box is then dropped as too small; otherwise its other cells
                // would start boxes of their own.
                unclaimed.take(box);
                if (coversEnough(box, smallest))
                    boxes.push_back(box);
            }
    return boxes;
}

void widenOverFilled(const FilledCells& cells, std::vector<OccluderBox>& boxes, int32_t reach)
{
    const int32_t lowest[3] = {0, 0, cells.low()}, highest[3] = {cells.across(), cells.across(), cells.high()};
    for (OccluderBox& box : boxes)
        for (int axis = 0; axis < 3; ++axis) {
            // Each step tests only the next layer, since the box itself is already filled. Later
            // axes test layers across the width gained on earlier ones, so the box stays filled
            // throughout.
            for (int32_t k = 0; k < reach && box.hi[axis] < highest[axis]; ++k) {
                if (!allFilled(cells, layerBeside(box, axis, true)))
                    break;
                box.hi[axis] += 1;
            }
            for (int32_t k = 0; k < reach && box.lo[axis] > lowest[axis]; ++k) {
                if (!allFilled(cells, layerBeside(box, axis, false)))
                    break;
                box.lo[axis] -= 1;
            }
        }
}

} // namespace gfx
