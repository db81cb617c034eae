#pragma once

namespace zarn {

// Turns angle a toward target b (both in degrees) by the fraction c of the
// shorter way, in single precision. Nearly opposite directions (cosine of the
// difference below −0.9) jump straight to b. The result is not wrapped into
// any range: approachAngle(350, 10, 1) is 370.
float approachAngle(float a, float b, float c);

} // namespace zarn
