/*
 * Chooses a decoration's sound by its kind, with slot -1 for silence; cricketSound takes no time,
 * so the hour must be tested separately with isCricketTime.
 */
#include "game/effects/effects.h"

#include <cmath>

namespace zarn {

// With period 1000 and phase 0, 990 to 1010 crosses (0 against 1); with phase 500 it does not
// (both 1). The period must not be 0.
bool crossesPeriod(float t0, float t1, int32_t phase, int32_t period)
{
    return std::floor((t0 + float(phase)) / float(period)) != std::floor((t1 + float(phase)) / float(period));
}

// 06:00 to 21:00, exclusive.
bool isDaytime(float timeOfDay) { return timeOfDay > 21600000.0f && timeOfDay < 75600000.0f; }

// 12:00 to 24:00, exclusive.
bool isCricketTime(float timeOfDay) { return timeOfDay > 43200000.0f && timeOfDay < 86400000.0f; }

AmbientSound dayOrNightSound(int32_t kind, float timeOfDay, int32_t draw)
{
    if (isDaytime(timeOfDay)) {
        if (kind >= 78 && kind <= 80)
            return {97 + (kind - 78), 0.1f, 0.9f};
        return {};
    }
    if (kind == 78)
        return {draw % 2 == 0 ? 102 : 103, 0.1f, 0.5f};
    return {};
}

AmbientSound cricketSound(int32_t kind)
{
    if (kind >= 4 && kind <= 8)
        return {100, 0.05f, 0.9f};
    if (kind == 0 || kind == 1 || kind == 11 || kind == 12)
        return {101, 0.05f, 0.9f};
    return {};
}

} // namespace zarn
