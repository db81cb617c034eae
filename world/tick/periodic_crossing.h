#pragma once
#include <cmath>

namespace zarn {

// Whether a period of m ms ended inside a step that took a clock from
// `before` to `after`: the whole periods counted toward zero differ.
// Works for clocks that run down (effect times) as for those that run up.
inline bool crossesPeriod(double before, double after, double m)
{
    return std::trunc(before / m) != std::trunc(after / m);
}

} // namespace zarn
