#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <tuple>

// What the hits a peer reported have put on each target from each attacker
// over the last second of the world's time, damage and heals apart: the
// bound on a peer's blows and heals over time.
namespace zarn {

class ReceivedHitLedger {
public:
    static constexpr float windowMs = 1000.0f;

    // How much of amount (> 0) still fits under most for this attacker,
    // target and kind within the window that ends at now (world time, ms);
    // that much is recorded.
    float take(int64_t attackerId, int64_t targetId, bool heal, float amount, float most, float now);
    // Drops what the window has left behind, pairs and all.
    void forgetBefore(float now);

private:
    struct Entry {
        float at = 0.0f;
        float amount = 0.0f;
    };
    using Key = std::tuple<int64_t, int64_t, bool>;
    std::map<Key, std::deque<Entry>> entries_;
};

} // namespace zarn
