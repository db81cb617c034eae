/*
 * Keeps keys in time order on insertion and maps positions past either end onto real keys.
 */
#include "quoral/attributes/key_sequence.h"

#include <algorithm>

namespace quoral {

int KeySequence::insertKey(int32_t frame, int32_t time, float smoothness)
{
    auto at = std::find_if(keys.begin(), keys.end(),
                           [time](const AttributeKey& k) { return k.time >= time; });
    at = keys.insert(at, AttributeKey{frame, time, smoothness});
    return static_cast<int>(at - keys.begin());
}

const AttributeKey& KeySequence::keyAt(int position) const
{
    int n = count();
    // With 3 keys, -1 gives key 2 in a loop and key 0 otherwise. Adding n is needed because -1 % 3
    // is -1 in C++.
    if (loopLength != 0)
        return keys[static_cast<size_t>(((position % n) + n) % n)];
    return keys[static_cast<size_t>(std::clamp(position, 0, n - 1))];
}

} // namespace quoral
