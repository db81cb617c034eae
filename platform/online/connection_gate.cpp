/*
 * Limits connection attempts with a token bucket per address plus two caps on unproven links. An
 * admitted attempt costs 1000 thousandths; a refused one costs nothing but is counted.
 */
#include "platform/online/connection_gate.h"

#include <algorithm>

namespace platform::online {

bool ConnectionGate::admit(Source source, uint32_t nowMs, size_t unprovenFromSource, size_t unprovenStrangers)
{
    const uint32_t key = source.address;
    const uint32_t full = limits_.attemptBurst * 1000;
    if (buckets_.size() >= maxTracked && buckets_.count(key) == 0) {
        // Many addresses at once: forget those that have not tried lately,
        // which costs them nothing but a full bucket.
        std::erase_if(buckets_, [&](const auto& entry) { return nowMs - entry.second.lastMs > 2000; });
        if (buckets_.size() >= maxTracked) {
            ++refused_;
            return false;
        }
    }
    const auto entry = buckets_.try_emplace(key, Bucket{full, nowMs}).first;
    Bucket& bucket = entry->second;
    // Milliseconds times attempts per second gives thousandths directly: 250 ms at 4 a second
    // earns 1000, one attempt. Unsigned subtraction stays right when the clock wraps.
    const uint64_t earned = uint64_t{nowMs - bucket.lastMs} * limits_.attemptsPerSecond;
    bucket.tokensMilli = static_cast<uint32_t>(std::min<uint64_t>(full, bucket.tokensMilli + earned));
    bucket.lastMs = nowMs;
    const bool roomy = unprovenFromSource < limits_.unprovenPerAddress && unprovenStrangers < limits_.unproven;
    if (bucket.tokensMilli < 1000 || !roomy) {
        ++refused_;
        return false;
    }
    bucket.tokensMilli -= 1000;
    return true;
}

} // namespace platform::online
