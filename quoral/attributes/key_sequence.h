#pragma once
#include <cstdint>
#include <vector>

namespace quoral {

// One key of a sequence: which stored value is reached at which time.
struct AttributeKey {
    int32_t frame = 0;      // index into the attribute's value list
    int32_t time = 0;       // milliseconds on the sequence's timeline
    float smoothness = 0;   // 0: plain ease between the segment's values, 1: full neighbour tangent
};

// Keys sorted by time, optionally looping.
struct KeySequence {
    std::vector<AttributeKey> keys;
    int32_t loopLength = 0; // milliseconds; 0 does not loop

    // Before the first key whose time is equal or later, so the newest of
    // equal-time keys comes first. Returns the position.
    int insertKey(int32_t frame, int32_t time, float smoothness);

    // Wraps around for a looping sequence, clamps otherwise. Callers pass
    // positions from -1 to count + 1 of a non-empty sequence.
    const AttributeKey& keyAt(int position) const;

    int count() const { return static_cast<int>(keys.size()); }
};

} // namespace quoral
