#pragma once
#include "core/records/zone_records.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace zarn {

// The world's day number. Only the thread that advances the world writes
// it, but zone generation reads it on its workers without the world lock
// (a place's population follows the day), so every access is atomic. The
// number stands alone: nothing else is published with it, hence relaxed.
class DayNumber {
public:
    DayNumber(int32_t day = 0) : day_(day) {}
    DayNumber(const DayNumber& other) : day_(other.value()) {}
    DayNumber& operator=(const DayNumber& other)
    {
        day_.store(other.value(), std::memory_order_relaxed);
        return *this;
    }
    DayNumber& operator=(int32_t day)
    {
        day_.store(day, std::memory_order_relaxed);
        return *this;
    }
    DayNumber& operator+=(int32_t days)
    {
        day_.fetch_add(days, std::memory_order_relaxed);
        return *this;
    }
    int32_t value() const { return day_.load(std::memory_order_relaxed); }
    operator int32_t() const { return value(); }

private:
    std::atomic<int32_t> day_;
};

// The ranges the world's clock keeps: days count up from the first, and the
// time of day (in units of which a day has 86,400,000) runs from midnight to
// the next.
inline constexpr int32_t clockFirstDay = 1;
inline constexpr float clockDayLength = 86400000.0f;

// What a host's world has changed since generation and keeps across
// restarts: the clock, the creatures that died, the rewards that were
// dropped, and per zone (x, y) its ground items, objects and block edits.
struct WorldState {
    DayNumber dayCount = 0;
    float timeOfDay = 0.0f; // milliseconds
    std::set<int64_t> deadCreatures;
    std::set<int64_t> droppedRewards;
    std::map<std::pair<int32_t, int32_t>, ZoneState> zoneStates;
};

} // namespace zarn
