#pragma once
#include <cmath>
#include <cstdint>

#include "core/math/float_to_int.h"

// How an action's handlers see one step: the interval from the action time
// t to t + dt (ms), compared with the action's marks in single precision.
namespace zarn::action_marks {

// t ≤ T < t + dt: a mark at 0 is reached in the first step only.
inline bool reached(float t, float dt, float mark) { return t <= mark && mark < t + dt; }

// t < T ≤ t + dt.
inline bool passed(float t, float dt, float mark) { return t < mark && mark <= t + dt; }

// Whether a period of p ms ends inside the step: the whole periods in the
// whole milliseconds of t and t + dt differ. `from` counts from a phase start.
inline bool everyPeriod(float t, float dt, int32_t p, float from = 0.0f)
{
    if (p <= 0)
        return false;
    const int64_t before = truncateToInt32(t) - static_cast<int64_t>(from);
    const int64_t after = truncateToInt32(t + dt) - static_cast<int64_t>(from);
    return before / p != after / p;
}

} // namespace zarn::action_marks
