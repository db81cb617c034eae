#pragma once

// Moving a value toward a target by an amount that does not depend on the
// frame rate: the weight is built from one small step per hundredth of a
// millisecond, so two short frames come out close to one long one.
namespace zarn {

// elapsed in milliseconds. 0 when less than one step has elapsed.
float smoothingFactor(double elapsed, float rate);

// value ← value + f × (target − value); returns the new value.
float smoothFloat(float& value, float target, double elapsed, float rate);

} // namespace zarn
