#pragma once
#include <cstdint>

// Landforms that reshape a zone's ground: soil and rock mounds, mounds with
// a cave and a side opening, plateaus, boulders and rock spires. Each visits
// the zone's columns of its footprint and walks them, taking its colours
// from the landscape values the column pass cached. None cuts a block that
// is built (flagged dry or shrine ground).
namespace zarn {

class Zone;

// Inside the noise-displaced ellipsoid; below the centre the vertical term
// is only noise, so the body runs down as a column.
bool insideNoisyEllipsoid(int32_t x, int32_t y, int32_t z, int32_t cx, int32_t cy, int32_t cz,
                          int32_t rx, int32_t ry, int32_t rz);

void raiseSoilMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry);
void raiseRockMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry);
// One draw: the direction of the opening.
void raiseSoilCaveMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry,
                        bool withWalls);
void raiseRockCaveMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry,
                        bool withWalls);
void fillPlateau(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry);
void raiseBoulder(Zone& zone, int32_t cx, int32_t cy, int32_t cz, int32_t rx, int32_t ry,
                  int32_t rz, uint8_t flags);
void raiseRockSpire(Zone& zone, int32_t cx, int32_t cy, int32_t cz, int32_t rx, int32_t ry,
                    int32_t rz, uint8_t flags);

} // namespace zarn
