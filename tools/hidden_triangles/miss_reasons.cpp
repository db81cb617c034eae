/*
 * Each solid piece that showed no pixel is traced back to its group's box, the box is projected
 * onto the coarse picture, and tiny boxes on the view rays of its pixels ask the renderer's
 * occlusion whether anything covers them, and how near. The piece's triangles are then summed by
 * reason, face, height and depth. The coverage image uses the same tiny boxes at a row of fixed
 * depths. Matrices and occlusion are read as the renderer holds them, so the pieces must come from
 * the frame it drew last.
 */
#include "miss_reasons.h"

#include "core/math/position_units.h"
#include "render/frame/culling.h"
#include "render/renderer/renderer.h"
#include "render/zones/chunk.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Box {
    float lo[3], hi[3];
};

// The group's box as the terrain pass tests it, but for the part of a top
// or a bottom group turned away.
bool groupBox(const gfx::Renderer& r, const SlabOf& where, uint64_t firstTriangle, Box& box, int& face)
{
    const gfx::ChunkBuffer& slab = *where.slab;
    constexpr int across = gfx::ChunkBuffer::blocksAcross, columns = gfx::ChunkBuffer::blockColumns;
    // Groups follow one another in the element buffer face by face, so a running sum finds the
    // triangle's group. With counts 10, 0 and 6, triangle 12 falls in the third, which spans 10 to
    // 15; an empty group never matches, and a piece cut from the middle of a group still finds it.
    uint64_t at = 0;
    for (face = 0; face < 6; ++face)
        for (int b = 0; b < across * across; ++b) {
            const uint64_t n = uint64_t(slab.faceBlockTriangles[face][b]);
            if (firstTriangle >= at && firstTriangle < at + n) {
                // The zone's corner and the origin offset are added in 64-bit fixed point before
                // the conversion, so a far zone's large coordinates don't lose precision as
                // floats.
                const float o[3] = {zarn::fixedToFloat(int64_t{where.zone->zoneX} * 64 * 65536 + r.originOffsetX),
                                    zarn::fixedToFloat(int64_t{where.zone->zoneY} * 64 * 65536 + r.originOffsetY),
                                    float(slab.baseHeight)};
                // Boxes reach half a block past the group on either side, which is why the width
                // is columns + 1.
                box.lo[0] = o[0] + float(columns * gfx::ChunkBuffer::groupX(b)) - 0.5f;
                box.lo[1] = o[1] + float(columns * gfx::ChunkBuffer::groupY(b)) - 0.5f;
                box.hi[0] = box.lo[0] + float(columns) + 1.0f;
                box.hi[1] = box.lo[1] + float(columns) + 1.0f;
                box.lo[2] = o[2] + float(slab.groupHeights[face][b][0]) - 0.5f;
                box.hi[2] = o[2] + float(slab.groupHeights[face][b][1]) + 0.5f;
                // Faces come in pairs along x, y and z, so face 3 gives axis 1; the group's planes
                // can only narrow the box on that axis.
                const int axis = face / 2;
                box.lo[axis] = std::max(box.lo[axis], o[axis] + float(slab.groupPlanes[face][b][0]) - 0.5f);
                box.hi[axis] = std::min(box.hi[axis], o[axis] + float(slab.groupPlanes[face][b][1]) + 0.5f);
                return slab.groupExtentsKnown;
            }
            at += n;
        }
    // No group holds the triangle, and face is left at 6, past the last face name: callers may use
    // it only after true.
    return false;
}

struct Probe {
    quoral::Matrix pv, inverse;
    int32_t width = 0, height = 0;
};

// The picture's coarse pixels are 2 × 2 of the screen's.
Probe probeOf(const gfx::Renderer& r)
{
    Probe p;
    p.pv = r.projectionMatrix;
    p.pv.multiply(r.viewMatrix);
    p.inverse = p.pv;
    p.inverse.invert();
    p.width = r.screenWidth / 2;
    p.height = r.screenHeight / 2;
    return p;
}

// A speck of render space at the centre of coarse pixel (i, j), `w` along
// the view axis.
bool speckAt(const Probe& p, float i, float j, float w, Box& speck)
{
    const float* m = p.inverse.m;
    const float ndc[2] = {i / float(p.width) * 2.0f - 1.0f, j / float(p.height) * 2.0f - 1.0f};
    const float* f = p.pv.m;
    // Two points of the pixel's ray, and the one between or beyond them
    // at depth w: w changes linearly along the ray in render space.
    float q[2][4];
    for (int k = 0; k < 2; ++k) {
        const float c[4] = {ndc[0], ndc[1], k == 0 ? 0.0f : 0.9f, 1.0f};
        for (int r = 0; r < 4; ++r)
            q[k][r] = m[r] * c[0] + m[4 + r] * c[1] + m[8 + r] * c[2] + m[12 + r] * c[3];
        for (int r = 0; r < 3; ++r)
            q[k][r] /= q[k][3];
    }
    // Matrices are column-major, so elements 3, 7, 11 and 15 are the row that yields clip w, the
    // depth along the view axis.
    auto wOf = [&](const float* x) { return f[3] * x[0] + f[7] * x[1] + f[11] * x[2] + f[15]; };
    const float w0 = wOf(q[0]), w1 = wOf(q[1]);
    // Equal depths would divide by zero below; the negated form turns NaN away as well.
    if (!(std::abs(w1 - w0) > 1e-6f))
        return false;
    // With w0 = 1 and w1 = 11, a w of 5 gives t = 0.4, and a w of 21 gives t = 2, beyond the
    // second point.
    const float t = (w - w0) / (w1 - w0);
    for (int r = 0; r < 3; ++r) {
        const float x = q[0][r] + t * (q[1][r] - q[0][r]);
        speck.lo[r] = x - 0.001f;
        speck.hi[r] = x + 0.001f;
    }
    return true;
}

// 0: covered and nearer everywhere (the picture should have caught it:
// the outline's rectangle is wider than the outline); 1: some pixel covered
// but by a farther occluder; 2: some pixel uncovered.
int reasonOf(const gfx::Renderer& r, const Probe& p, const Box& box, float& nearestOut)
{
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, nearest = 1e9f;
    const float* m = p.pv.m;
    for (int c = 0; c < 8; ++c) {
        const float x = (c & 1) ? box.hi[0] : box.lo[0], y = (c & 2) ? box.hi[1] : box.lo[1],
                    z = (c & 4) ? box.hi[2] : box.lo[2];
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12], cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        // A corner behind the eye or almost level with it has no usable projection. The result is
        // then 3, "near the eye", and nearestOut keeps the caller's value.
        if (!(cw > 0.25f))
            return 3;
        const float px = (cx / cw + 1) * 0.5f * float(p.width), py = (cy / cw + 1) * 0.5f * float(p.height);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        nearest = std::min(nearest, cw);
    }
    nearestOut = nearest;
    int reason = 0;
    // Clamped to the picture: 640 coarse pixels wide, an outline from -3.2 to 700 probes columns 0
    // to 639.
    const int i0 = std::max(0, int(std::floor(x0))), i1 = std::min(p.width - 1, int(std::floor(x1)));
    const int j0 = std::max(0, int(std::floor(y0))), j1 = std::min(p.height - 1, int(std::floor(y1)));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            Box speck;
            const float ci = float(i) + 0.5f, cj = float(j) + 0.5f;
            // One uncovered pixel settles the answer, as it outranks a farther occluder; that is
            // why reason 1 below doesn't return but goes on looking.
            if (!speckAt(p, ci, cj, 5000.0f, speck) || !r.occlusion.isHidden(speck.lo, speck.hi))
                return 2;
            if (speckAt(p, ci, cj, nearest, speck) && !r.occlusion.isHidden(speck.lo, speck.hi))
                reason = 1;
        }
    return reason;
}

} // namespace

// The picture's coverage as a grey image (PGM), top row first: black where
// no occluder covers the coarse pixel, lighter the nearer its occluder.
void writeCoverage(const gfx::Renderer& r, const char* path)
{
    const Probe p = probeOf(r);
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return;
    std::fprintf(f, "P5 %d %d 255\n", p.width, p.height);
    // Ordered near to far, since the search stops at the first depth found hidden; the 7 in the
    // grey level is their number.
    const float depths[] = {25, 50, 100, 200, 400, 800, 5000};
    for (int j = p.height - 1; j >= 0; --j)
        for (int i = 0; i < p.width; ++i) {
            int level = 0;
            for (const float w : depths) {
                Box speck;
                const bool covered = speckAt(p, float(i) + 0.5f, float(j) + 0.5f, w, speck) &&
                                     r.occlusion.isHidden(speck.lo, speck.hi);
                if (covered)
                    break;
                ++level;
            }
            // Hidden already at 25 gives 255; first hidden at 200 gives level 3 and 255 - 109 =
            // 146; never hidden gives level 7 and 0.
            std::fputc(255 - level * 255 / 7, f);
        }
    std::fclose(f);
}

void printMissReasons(const gfx::Renderer& r, const std::map<uint32_t, SlabOf>& slabs,
                      const std::vector<census::Piece>& pieces)
{
    const Probe p = probeOf(r);
    const quoral::Vector3f eye = gfx::pointMappedTo(r.viewMatrix, quoral::Vector3f(0, 0, 0));
    // Indexed by reasonOf()'s result, so the order must match its return values; the face names
    // likewise follow the slab's face order.
    const char* reasons[] = {"covered nearer (outline)", "covered farther", "some pixel uncovered", "near the eye"};
    const char* faces[] = {"-x", "+x", "-y", "+y", "bottom", "top"};
    std::map<std::string, uint64_t> tally;
    for (const census::Piece& piece : pieces) {
        const auto found = slabs.find(piece.elementBuffer);
        // Only list 0 buffers are entered in slabs by main.cpp, so water, lava and model draws
        // drop out here.
        if (piece.samples > 0 || found == slabs.end())
            continue;
        Box box;
        int face = 0;
        if (!groupBox(r, found->second, piece.firstTriangle, box, face))
            continue;
        float nearest = 0;
        const int reason = reasonOf(r, p, box, nearest);
        const char* height = box.lo[2] > eye.z   ? "above the eye"
                             : box.hi[2] < eye.z ? "below the eye"
                                                 : "across the eye";
        // Each piece counts once under each of the four headings, so every heading adds up to the
        // same total.
        tally[std::string("reason: ") + reasons[reason]] += piece.triangles;
        tally[std::string("face: ") + faces[face]] += piece.triangles;
        tally[std::string("height: ") + height] += piece.triangles;
        char band[48];
        // A nearest depth of 137 falls in 0100-0149. The zero padding makes the map's text order
        // follow the depth; pieces near the eye keep depth 0 and land in the first band.
        std::snprintf(band, sizeof band, "depth: %04d-%04d", int(nearest) / 50 * 50, int(nearest) / 50 * 50 + 49);
        tally[band] += piece.triangles;
    }
    for (const auto& [what, n] : tally)
        std::printf("  hidden solid, %-32s %9llu triangles\n", what.c_str(), (unsigned long long)n);
}
