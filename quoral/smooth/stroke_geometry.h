#pragma once
#include "core/math/vector.h"

#include <cstdint>
#include <vector>

namespace quoral {

class Drawing;
struct OutlineArrays;

// How outlines are stroked. Widths are full widths; lengths along the
// outline are counted in stroke widths.
struct StrokeSettings {
    int32_t jointType = 0; // 1 rounded, else mitre
    int32_t capType = 0;   // ends of open outlines: 1 rounded, 2 square, else butt
    // a: the band lies between −(1 − a) and +(1 + a) half widths.
    int32_t alignment = 0;
    int32_t pattern = 0; // non-zero: dashed
    float dash = 1.0f;
    float gap = 1.0f;
    int32_t roundCapSegments = 20;
    int32_t subdivisions = 0; // of the sampled outlines
    bool closed = true;
};

// The band along each outline: pairs of vertices (plus side first) grouped
// in stations, one station per sample (a closed outline repeats sample 0 at
// the end); a corner station holds the pairs of its join.
struct StrokeArrays {
    std::vector<std::vector<int32_t>> strokeStations; // first vertex of each station
    std::vector<std::vector<Vector2f>> strokeVertexPositions;
    std::vector<std::vector<Vector4f>> strokeVertexColors;
    std::vector<std::vector<Vector2f>> strokeVertexTexCoords; // u along, v 0 plus / 1 minus

    void resize(size_t outlines);
    void clear();
};

// The stations of one refined outline. Fewer than two samples: none.
void buildStrokeStations(const OutlineArrays& samples, size_t outline,
                         const StrokeSettings& settings, StrokeArrays& band);

// Writes every outline's band into the stroke drawing as triangles: one
// strip per outline with caps on open ones, or the dashes.
void assembleStroke(const OutlineArrays& samples, const StrokeArrays& band,
                    const StrokeSettings& settings, Drawing& stroke);

// From fraction o of segment c, the point a distance further along the
// outline (in stroke widths, as the width changes along each segment).
// False once the outline's last segment is passed.
bool advanceAlongOutline(const OutlineArrays& samples, size_t outline, bool closed, int32_t c,
                         float o, float distance, int32_t& segment, float& fraction);

} // namespace quoral
