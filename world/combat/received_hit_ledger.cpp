/*
 * Caps what one attacker can put on one target within a sliding window by granting only the part
 * that still fits and remembering it.
 */
#include "world/combat/received_hit_ledger.h"

#include <algorithm>

namespace zarn {
namespace {

template <typename Entries>
void dropOlderThan(Entries& entries, float now)
{
    // A world set back to its start (time 0) forgets what came before.
    while (!entries.empty()
           && !(now - entries.front().at < ReceivedHitLedger::windowMs && entries.front().at <= now))
        entries.pop_front();
}

} // namespace

float ReceivedHitLedger::take(int64_t attackerId, int64_t targetId, bool heal, float amount, float most, float now)
{
    auto& entries = entries_[Key{attackerId, targetId, heal}];
    dropOlderThan(entries, now);
    float given = 0.0f;
    for (const Entry& e : entries)
        given += e.amount;
    // With most at 100 and 70 already given, a request for 50 gets 30. A spent limit gives 0,
    // which is not recorded.
    const float taken = std::clamp(most - given, 0.0f, amount);
    if (taken > 0.0f)
        entries.push_back({now, taken});
    return taken;
}

void ReceivedHitLedger::forgetBefore(float now)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        dropOlderThan(it->second, now);
        // take can leave an empty list behind, and this removes it; erase returns the next valid
        // iterator.
        it = it->second.empty() ? entries_.erase(it) : std::next(it);
    }
}

} // namespace zarn
