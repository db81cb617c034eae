#pragma once

namespace zarn {

// Rounds half away from zero to one decimal, for displayed numbers, in single
// precision. Never returns −0. Values whose tenths leave the int32 range
// (and NaN) come out as the x86 conversion makes them.
float roundToTenth(float x);

} // namespace zarn
