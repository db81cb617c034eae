/*
 * Plays keyframes. setSequence copies a named sequence's keys into current, and setFrame or
 * advance then has evaluate find the segment around the clock and write value 0, through
 * applyConstant at the ends and the subclass's interpolate in between. Keys refer to values by
 * index, so taking a sequence away also shifts the indices held by the remaining keys.
 */
#include "quoral/attributes/attribute.h"

#include <algorithm>

namespace quoral {

Attribute::Attribute(std::string name) : name(std::move(name)) {}

Attribute::~Attribute() = default;

// The returned sequence is empty and owned by the map; the pointer holds until the sequence is
// removed or replaced.
KeySequence* Attribute::addSequence(const std::u16string& sequenceName)
{
    removeSequence(sequenceName);
    auto& slot = sequences[sequenceName];
    slot = std::make_unique<KeySequence>();
    return slot.get();
}

KeySequence* Attribute::findSequence(const std::u16string& sequenceName)
{
    auto it = sequences.find(sequenceName);
    return it == sequences.end() ? nullptr : it->second.get();
}

const KeySequence* Attribute::findSequence(const std::u16string& sequenceName) const
{
    auto it = sequences.find(sequenceName);
    return it == sequences.end() ? nullptr : it->second.get();
}

void Attribute::removeSequence(const std::u16string& sequenceName)
{
    auto it = sequences.find(sequenceName);
    if (it == sequences.end())
        return;
    // Taken out of the map first, so the renumbering of the other sequences does not touch it. Its
    // own remaining keys are renumbered from i + 1 on: with frames 2 and 3, removing value 2 turns
    // the second key into 2, which is then the right value to remove.
    std::unique_ptr<KeySequence> removed = std::move(it->second);
    sequences.erase(it);
    for (size_t i = 0; i < removed->keys.size(); ++i)
        removeValueAndKeys(removed->keys[i].frame, *removed, i + 1);
}

// Keys that reach a later value move down with it. A frame outside the value
// list removes nothing, so nothing is renumbered for it either.
void Attribute::removeValueAndKeys(int value, KeySequence& removed, size_t removedFrom)
{
    if (value < 0 || value >= valueCount())
        return;
    removeValue(value);
    auto renumber = [value](AttributeKey& key) {
        if (key.frame > value)
            --key.frame;
    };
    for (auto& [sequenceName, sequence] : sequences)
        std::for_each(sequence->keys.begin(), sequence->keys.end(), renumber);
    // current holds copies of keys, so those that reach the removed value are dropped here. If
    // none is left, playback has ended.
    std::erase_if(current.keys, [value](const AttributeKey& key) { return key.frame == value; });
    std::for_each(current.keys.begin(), current.keys.end(), renumber);
    std::for_each(removed.keys.begin() + static_cast<long>(removedFrom), removed.keys.end(),
                  renumber);
}

void Attribute::setSequence(const std::u16string& sequenceName, int32_t loopLength)
{
    const KeySequence* named = findSequence(sequenceName);
    if (!named || named->keys.empty())
        return;
    current.keys.clear();
    current.loopLength = loopLength;
    time = 0;
    segmentHint = 0;
    // No frame counts as applied yet, so the first constant key is written even if the last
    // sequence ended on the same value.
    appliedFrame = -1;
    for (const AttributeKey& key : named->keys)
        if (loopLength < 1 || key.time < loopLength)
            current.insertKey(key.frame, key.time, key.smoothness);
    // From wherever the attribute is now to the first keyed value.
    if (!current.keys.empty() && current.keys.front().time != 0) {
        // Playback overwrites value 0, so the start is kept in value 1. In a loop the key at 0
        // also closes the gap before the first key in later rounds, where evaluate would find no
        // segment.
        storeValue(1);
        current.insertKey(1, 0, current.keys.front().smoothness);
    }
}

bool Attribute::setFrame(int32_t t)
{
    time = t;
    return evaluate(current, t);
}

bool Attribute::advance(int32_t step)
{
    if (current.keys.empty())
        return false;
    // With keys at 0 and 100 and a step of 60, times 0 and 60 interpolate, 120 writes the last
    // key, and 180 writes nothing, which ends the sequence.
    bool wrote = evaluate(current, time);
    // The clock wraps rather than overflows on a sequence left looping for weeks.
    time = static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(step));
    if (!wrote)
        current.keys.clear();
    return wrote;
}

void Attribute::reset()
{
    current.keys.clear();
    time = 0;
}

bool Attribute::applyConstant(const AttributeKey& key)
{
    // The value is already in place. Returning false here is what lets advance end a sequence that
    // has reached its last key.
    if (appliedFrame == key.frame)
        return false;
    applyValue(key.frame);
    appliedFrame = key.frame;
    changed = true;
    return true;
}

bool Attribute::evaluate(const KeySequence& sequence, int32_t t)
{
    const int count = sequence.count();
    if (count == 0)
        return false;
    if (count == 1 || t < sequence.keys.front().time)
        return applyConstant(sequence.keys.front());
    const bool loops = sequence.loopLength > 0;
    if (!loops && t >= sequence.keys.back().time)
        return applyConstant(sequence.keys.back());

    // Interpolation moves value 0 off any single key, so the next constant key has to be written
    // again.
    appliedFrame = -1;
    // A loop has one segment more, from the last key back to the first.
    const int segments = loops ? count : count - 1;
    if (segmentHint >= segments)
        segmentHint = 0;
    const int values = valueCount();
    auto validFrame = [values](const AttributeKey& key) {
        return key.frame >= 0 && key.frame < values;
    };
    // Key times may come from a file: the shifted times are kept in 64 bits.
    const int64_t base = loops ? static_cast<int64_t>(t / sequence.loopLength) * sequence.loopLength : 0;
    for (int tried = 0; tried < segments; ++tried) {
        // The search starts at the segment that matched last time, since playback mostly stays in
        // it or moves to the next.
        const int e = (segmentHint + tried) % segments;
        const AttributeKey& k = sequence.keyAt(e);
        const AttributeKey& l = sequence.keyAt(e + 1);
        // interpolate indexes the value list unchecked, so a key outside it stops the evaluation.
        if (!validFrame(k) || !validFrame(l))
            return false;
        int64_t m = k.time + base;
        int64_t o = l.time + base;
        // The closing segment ends at the first key of the next round. With keys at 0, 400 and
        // 800, a loop of 1000 and t = 2900, base is 2000 and the segment runs from 2800 to 3000.
        if (loops && e == segments - 1)
            o += sequence.loopLength;
        if (t < m || t > o)
            continue;
        // Two keys of equal time make a segment of no length: it has reached
        // its end, rather than dividing 0 by 0.
        const float a = (o == m) ? 1.0f : static_cast<float>(t - m) / static_cast<float>(o - m);
        const float b = 1.0f - a;
        // Without a loop keyAt clamps, so an end key stands in for its missing neighbour.
        const AttributeKey& j = sequence.keyAt(e - 1);
        const AttributeKey& n = sequence.keyAt(e + 2);
        if (!validFrame(j) || !validFrame(n))
            return false;
        interpolate(j.frame, k.frame, l.frame, n.frame, k.smoothness, l.smoothness, a, b * b * b,
                    3.0f * a * b * b, 3.0f * a * a * b, a * a * a);
        segmentHint = e;
        changed = true;
        return true;
    }
    return false;
}

void Attribute::assign(const Attribute& other)
{
    // segmentHint is not copied: it only says where the search starts, so it cannot change the
    // result.
    current = other.current;
    time = other.time;
    appliedFrame = other.appliedFrame;
    sequences.clear();
    for (const auto& [sequenceName, sequence] : other.sequences)
        sequences[sequenceName] = std::make_unique<KeySequence>(*sequence);
}

} // namespace quoral
