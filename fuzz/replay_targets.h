#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzz targets linked into the replay tests, each under its own name.
namespace fuzz {

using EntryPoint = int (*)(const uint8_t* data, size_t size);

struct ReplayTarget {
    const char* name;
    EntryPoint run;
};

const std::vector<ReplayTarget>& replayTargets();

} // namespace fuzz
