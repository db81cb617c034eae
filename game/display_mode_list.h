#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace zarn {

// The display modes the start-up found: per resolution (width first, then
// height) the refresh rates offered for it.
using DisplayModeTable = std::map<std::pair<int32_t, int32_t>, std::set<int32_t>>;

// What the options screen is handed: one entry per resolution in ascending
// order, its refresh rates ascending.
struct DisplayModeEntry {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> refreshRates;

    bool operator==(const DisplayModeEntry&) const = default;
};
using DisplayModeList = std::vector<DisplayModeEntry>;

inline DisplayModeList displayModeList(const DisplayModeTable& table)
{
    DisplayModeList list;
    for (const auto& [size, rates] : table)
        list.push_back({size.first, size.second, {rates.begin(), rates.end()}});
    return list;
}

} // namespace zarn
