#pragma once
#include <cstdint>

#include "core/math/world_position.h"

// The simulation's arithmetic on fixed-point coordinates (65,536 units a
// block). Every result is truncated toward zero; sums wrap in 64 bits like
// the rest of position arithmetic, and products that leave the range give
// the most negative value, as x86 does.
namespace zarn::fixed {

// Each coordinate times s / 65,536 (s fixed point, 65,536 = 1).
WorldPosition scale(const WorldPosition& p, int64_t s);
int64_t timesFloat(int64_t c, float f);     // in single precision
int64_t timesDouble(int64_t c, double d);   // in double precision
int64_t dividedByFloat(int64_t c, float f); // in single precision
// (b blocks as fixed point) − c.
int64_t blocksToOffset(float b, int64_t c);
// (n whole blocks) + c.
int64_t addWholeBlocks(int32_t n, int64_t c);
// f (blocks) becomes ((f as fixed point) + c) / 65,536 in single precision.
void addToBlocks(float& f, int64_t c);
void scaleTriple(double (&v)[3], double s);

} // namespace zarn::fixed
