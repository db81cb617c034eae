/*
 * Rounds by adding a half and truncating; negatives are mirrored, so -0.25 gives -0.3.
 */
#include "core/math/round_to_tenth.h"

#include "core/math/float_to_int.h"

namespace zarn {

float roundToTenth(float x)
{
    if (x < 0.0f) {
        float r = -roundToTenth(-x);
        return r == 0.0f ? 0.0f : r;
    }
    return static_cast<float>(truncateToInt32(x * 10.0f + 0.5f)) * 0.1f;
}

} // namespace zarn
