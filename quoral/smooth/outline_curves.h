#pragma once
#include "core/math/vector.h"

#include <cstdint>
#include <vector>

namespace quoral {

class Drawing;

// The refined samples of every outline: one list per outline, one element
// per sample. 2^subdivisions samples per outline segment; vertex j of an
// outline is sample j·2^subdivisions.
struct OutlineArrays {
    std::vector<std::vector<Vector2f>> outlinePoints;
    std::vector<std::vector<Vector4f>> outlineColors;
    std::vector<std::vector<Vector4f>> outlineStrokeColors;
    std::vector<std::vector<Vector4f>> outlineExtrusionFrontColors;
    std::vector<std::vector<Vector4f>> outlineExtrusionBackColors;
    std::vector<std::vector<float>> outlineStrokeWidths;
    std::vector<std::vector<Vector2f>> outlineTexCoords;
    std::vector<std::vector<int32_t>> outlinePointTypes;

    void clear();
};

// The current per-point values the outlines are sampled from.
struct OutlineSource {
    const std::vector<Vector2f>& positions;
    const std::vector<Vector4f>& colors;
    const std::vector<Vector2f>& texCoords;
    const std::vector<Vector4f>& strokeColors;
    const std::vector<float>& strokeWidths;
    const std::vector<Vector4f>& extrusionFrontColors;
    const std::vector<Vector4f>& extrusionBackColors;
    const std::vector<int32_t>& vertexFlags;
};

// Samples every outline (point indices) and refines it level by level under
// the point types: corners stay, control points pull the curve, arc points
// land on circular arcs, smooth points are relaxed by w. Stroke values are
// sampled only with the stroke flag, extrusion colours only with the
// extrusion flag. A point without a value reads as zero.
void sampleOutlines(const std::vector<std::vector<int32_t>>& outlines, const OutlineSource& source,
                    int32_t flags, int32_t subdivisions, float w, OutlineArrays& out);

// One refinement level of one outline array: stride u between the known
// samples, S segments. The types are rewritten at the new midpoints.
void refineOutlinePoints(std::vector<Vector2f>& values, std::vector<int32_t>& types, int32_t stride,
                         int32_t segments, bool closed, float w, int32_t level);
void refineOutlineColors(std::vector<Vector4f>& values, std::vector<int32_t>& types, int32_t stride,
                         int32_t segments, bool closed, float w, int32_t level);
void refineOutlineFloats(std::vector<float>& values, std::vector<int32_t>& types, int32_t stride,
                         int32_t segments, bool closed, float w, int32_t level);
// One level as if every point were smooth (the extrusion colours).
void smoothOutlineColors(std::vector<Vector4f>& values, int32_t stride, int32_t segments,
                         bool closed, float w);

// Feeds the fill drawing with one contour per outline, coloured by the best
// linear gradient over the outline colours (compressed into 0..1 only where
// it overshoots). The caller tessellates the contours.
void fillOutlines(const OutlineArrays& samples, Drawing& fill);

// Feeds the extrusion drawing with one contour per outline, front and back
// colours. The caller builds the extrusion from the contours.
void feedExtrusion(const OutlineArrays& samples, Drawing& extrusion);

} // namespace quoral
