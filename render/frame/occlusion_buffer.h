#pragma once

#include "core/math/matrix.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace gfx {

// A coarse depth picture of the frame's nearest solid ground, drawn on the
// processor before the terrain, so that the terrain pass can leave out what
// lies wholly behind it.
//
// It is conservative: an occluder is a box whose every cell is filled, and it
// marks only the coarse pixels its outline covers whole, with the farthest
// depth it has anywhere; a box counts as hidden only when every coarse pixel
// round its outline holds a nearer occluder than the box's nearest point. A
// ray from an eye in an open cell to a point behind such an occluder passes
// from an open cell into a filled one on the way, where the mesher put a
// face turned toward the eye, so the hidden box could not have shown a pixel.
//
// Depth is the clip-space w of projection × view: the distance along the
// view axis, growing along every ray from the eye.
class OcclusionBuffer {
public:
    // The picture's columns from `first` to before `end`: several threads
    // may draw and read the picture at once, each in its own strip.
    struct Strip {
        int32_t first, end;
    };
    struct Corner {
        float x, y, w; // coarse pixels; w the depth
    };
    // The whole cells of one row from column `first` to `last` that an
    // occluder covers.
    struct Span {
        int32_t row, first, last;
    };
    // A box as the picture sees it, worked out once for every strip.
    struct Outline {
        float nearest, farthest;       // depths of its corners
        int32_t readFirst, readLast;   // the columns its tests read,
        int32_t readBottom, readTop;   // and rows; first > last off the picture
        int32_t markFirst, markLast;   // the columns its marks may touch
        // It reaches behind the eye's near limit: tested never, marked a part
        // at a time with addOccluderIn over every column.
        bool inParts;
    };

    // Starts an empty picture of `width` × `height` coarse pixels for the
    // view that maps render space through `projectionView`.
    void begin(const quoral::Matrix& projectionView, int32_t width, int32_t height);
    // A box of render space (blocks) all of whose cells are filled.
    void addOccluder(const float lo[3], const float hi[3]);
    // Whether a box of render space lies wholly behind the occluders.
    bool isHidden(const float lo[3], const float hi[3]) const;
    bool empty() const { return occluders_ == 0; }

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The strip of every column.
    Strip whole() const { return {0, width_}; }
    // As isHidden, judged by the strip's cells alone: true when the box's
    // outline does not reach the strip. A box hidden in every strip is
    // hidden, unless its outline lies off the picture.
    bool isHiddenIn(const float lo[3], const float hi[3], Strip strip) const;
    // As isHiddenIn, for the box of an outline not drawn in parts.
    bool isHiddenIn(const Outline& outline, Strip strip) const;
    Outline outline(const float lo[3], const float hi[3]) const;
    // Appends the spans of cells a box that does not reach behind the
    // near limit covers whole, in the order of their rows.
    void coveredSpans(const float lo[3], const float hi[3], std::vector<Span>& spans) const;
    // Marks the spans' cells within the strip at the depth; whether it
    // marked a cell. A box that lies hidden marks no cell lower.
    bool mark(const Span* begin, const Span* end, float depth, Strip strip);
    // As addOccluder, within the strip; whether it marked a cell.
    bool addOccluderIn(const float lo[3], const float hi[3], Strip strip);
    // Counts occluders added with mark or addOccluderIn that marked a cell.
    void countOccluders(int32_t marked) { occluders_ += marked; }
    // The coarse depths, row by row from the bottom.
    const std::vector<float>& depths() const { return depth_; }

private:
    // A box's eight corners in clip space, worked out once for every test.
    struct Clip {
        float x[8], y[8], w[8];
    };
    Clip clip(const float lo[3], const float hi[3]) const;
    // The eight corners in coarse pixels, or false when one lies at or
    // behind the eye's near limit.
    bool project(const Clip& clip, Corner (&corners)[8]) const;
    static bool outsideView(const Clip& clip);
    Outline outlineOf(const Corner (&corners)[8]) const;
    bool addOccluderPart(const float lo[3], const float hi[3], const Clip& clip, Strip strip, int32_t splitsLeft);
    bool markCovered(const Corner (&corners)[8], Strip strip);

    quoral::Matrix projectionView_;
    std::array<float, 3> eye_{}; // render space
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t occluders_ = 0;
    std::vector<float> depth_; // +∞ where no occluder covers the whole pixel
};

} // namespace gfx
