#pragma once

// Two-dimensional simplex noise, the one noise field of the landscape. Its
// tables are never seeded: the field is the same in every world, and callers
// make it differ with offsets and scales of their own.
namespace zarn {

// Fills the permutation tables; idempotent. Each world's constructor runs it
// before any generation; rewriting writes the same bytes.
void initNoiseTables();

// Noise at (0.32 x, 0.32 y), roughly −1 … 1; double precision until the end.
float simplexNoise2D(double x, double y);

} // namespace zarn
