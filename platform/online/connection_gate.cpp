#include "platform/online/connection_gate.h"

#include <algorithm>

namespace platform::online {

bool ConnectionGate::admit(uint32_t address, uint32_t nowMs, size_t unprovenFromAddress, size_t unprovenAll)
{
    const uint32_t full = limits_.attemptBurst * 1000;
    if (buckets_.size() >= maxTracked && buckets_.count(address) == 0) {
        // Many addresses at once: forget those that have not tried lately,
        // which costs them nothing but a full bucket.
        std::erase_if(buckets_, [&](const auto& entry) { return nowMs - entry.second.lastMs > 2000; });
        if (buckets_.size() >= maxTracked) {
            ++refused_;
            return false;
        }
    }
    const auto entry = buckets_.try_emplace(address, Bucket{full, nowMs}).first;
    Bucket& bucket = entry->second;
    const uint64_t earned = uint64_t{nowMs - bucket.lastMs} * limits_.attemptsPerSecond;
    bucket.tokensMilli = static_cast<uint32_t>(std::min<uint64_t>(full, bucket.tokensMilli + earned));
    bucket.lastMs = nowMs;
    if (bucket.tokensMilli < 1000 || unprovenFromAddress >= limits_.unprovenPerAddress
        || unprovenAll >= limits_.unproven) {
        ++refused_;
        return false;
    }
    bucket.tokensMilli -= 1000;
    return true;
}

} // namespace platform::online
