#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// Which of a frame's draws show a pixel. While taking a census, every draw
// the game makes is drawn again over the depth of a frame already finished,
// writing nothing, inside a query of the samples that pass its depth test:
// a draw (or a part of it) none of whose samples pass showed no pixel in
// that frame. Clears are left out meanwhile, so the finished frame stays.
namespace census {

struct Piece {
    uint32_t elementBuffer = 0; // GL name
    uint64_t firstTriangle = 0; // in the element buffer
    uint64_t triangles = 0;
    uint64_t samples = 0;
    int32_t draw = 0; // which draw of the census it belongs to
};

// Draws of these element buffers are queried in parts cut at these
// triangles (sorted), so that a group drawn in one run with its
// neighbours is told apart from them.
void setCuts(std::map<uint32_t, std::vector<uint64_t>> cuts);
void begin();
// Until the census begins, draws of other element buffers than these are
// left out (all are made when the set is empty): a frame's depth of the
// terrain alone.
void drawOnly(std::set<uint32_t> buffers);
std::vector<Piece> end();

using DrawElementsFn = void (*)(unsigned mode, int count, unsigned type, const void* indices, int baseVertex);
// Makes the draw inside a new query of the samples that pass its depth
// test; the query's GL name.
uint32_t sampledDraw(DrawElementsFn draw, unsigned mode, int count, unsigned type, const void* indices,
                     int baseVertex);

} // namespace census
