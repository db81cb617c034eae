#pragma once

#include "draw_census.h"

#include <cstdint>
#include <map>
#include <string>

// Where a frame's pixels go. While tallying, every draw the game makes is
// drawn once more first with the depth test off and nothing written, inside
// a sample query (the samples it covers), then as the game asked, inside
// another (the samples that pass its depth test: those its pixel program
// shades). Draws are told apart by their pixel program, by whether they
// write colour, and by the zone list their element buffer holds.
namespace tally {

struct Samples {
    uint64_t draws = 0, triangles = 0, covered = 0, passed = 0;
};

// A shader attached to a program, so that its source can be read later.
void noteShader(uint32_t program, uint32_t shader);
// The zone list (0 solid, 1 and 2 water, 3 lava, 4 and 5 the rest) of each
// element buffer a zone holds, by GL name.
void setZoneLists(std::map<uint32_t, int32_t> lists);
void begin();
std::map<std::string, Samples> end();
// Until cleared, draws of this kind are left out: what a pass costs.
void drop(std::string kind);
// Tallies or drops the draw; false when the caller should draw it itself.
bool handle(census::DrawElementsFn draw, unsigned mode, int count, unsigned type,
            const void* indices, int baseVertex);

} // namespace tally
