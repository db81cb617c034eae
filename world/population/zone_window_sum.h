#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "core/records/zone_records.h"
#include "world/world_zones.h"
#include "world/zone.h"

namespace zarn {

// A count summed over the zones [x0, x1] × [y0, y1]: a loaded zone gives
// loadedCount(zone), a zone that is not loaded savedCount(its saved state),
// a zone with neither nothing. Only the zones that can contribute are
// visited (the loaded zones, or the window's keys, whichever are fewer, and
// the saved states by range), so a window of a thousand zones costs a few
// microseconds instead of a thousand look-ups of each kind.
template <typename LoadedCount, typename SavedCount>
int64_t sumOverZoneWindow(const ZoneMap& zones,
                          const std::map<std::pair<int32_t, int32_t>, ZoneState>& saved,
                          int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                          LoadedCount&& loadedCount, SavedCount&& savedCount)
{
    x0 = std::max<int64_t>(x0, std::numeric_limits<int32_t>::min());
    y0 = std::max<int64_t>(y0, std::numeric_limits<int32_t>::min());
    x1 = std::min<int64_t>(x1, std::numeric_limits<int32_t>::max());
    y1 = std::min<int64_t>(y1, std::numeric_limits<int32_t>::max());
    if (x1 < x0 || y1 < y0)
        return 0;
    const auto isLoaded = [&](int32_t zx, int32_t zy) {
        auto it = zones.find(zoneKey(zx, zy));
        return it != zones.end() && it->second != nullptr;
    };
    int64_t sum = 0;
    const int64_t windowZones = (x1 - x0 + 1) * (y1 - y0 + 1);
    if (static_cast<int64_t>(zones.size()) < windowZones) {
        for (const auto& [key, zone] : zones) {
            if (zone && zone->zoneX >= x0 && zone->zoneX <= x1 && zone->zoneY >= y0
                && zone->zoneY <= y1)
                sum += loadedCount(*zone);
        }
    } else {
        for (int64_t zx = x0; zx <= x1; ++zx)
            for (int64_t zy = y0; zy <= y1; ++zy) {
                auto it = zones.find(zoneKey(static_cast<int32_t>(zx), static_cast<int32_t>(zy)));
                if (it != zones.end() && it->second)
                    sum += loadedCount(*it->second);
            }
    }
    for (int64_t zx = x0; zx <= x1; ++zx) {
        const std::pair<int32_t, int32_t> first{static_cast<int32_t>(zx), static_cast<int32_t>(y0)};
        for (auto it = saved.lower_bound(first);
             it != saved.end() && it->first.first == zx && it->first.second <= y1; ++it) {
            if (!isLoaded(it->first.first, it->first.second))
                sum += savedCount(it->second);
        }
    }
    return sum;
}

} // namespace zarn
