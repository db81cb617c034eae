#pragma once
#include "quoral/attributes/key_sequence.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace quoral {

// A keyframed property: a list of values (value 0 is the current one, value 1
// the snapshot slot) and named key sequences that say which value is reached
// when. Playing a sequence moves value 0 along a cubic through the keyed
// values, or steps between them for discrete types. The value list itself
// lives in the typed subclasses.
class Attribute {
public:
    explicit Attribute(std::string name);
    virtual ~Attribute();
    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;

    virtual int valueCount() const = 0;
    // Appends a copy of value 0, or the type's zero value on an empty list;
    // returns the new index.
    virtual int addValue() = 0;
    // The index operations ignore an index outside the list.
    virtual void applyValue(int index) = 0;
    virtual void removeValue(int index) = 0;
    virtual void storeValue(int index) = 0;
    // Writes value 0 from the values of four keys with the Bernstein weights.
    virtual void interpolate(int previous, int from, int to, int next, float smoothnessFrom,
                             float smoothnessTo, float fraction, float weight0, float weight1,
                             float weight2, float weight3) = 0;

    // Replaces a sequence of the same name.
    KeySequence* addSequence(const std::u16string& name);
    KeySequence* findSequence(const std::u16string& name);
    const KeySequence* findSequence(const std::u16string& name) const;
    // Also removes the values the sequence's keys reach, renumbering the keys
    // of every other sequence.
    void removeSequence(const std::u16string& name);
    int sequenceCount() const { return static_cast<int>(sequences.size()); }

    // Starts the named sequence from time 0; nothing for a missing or empty one.
    void setSequence(const std::u16string& name, int32_t loopLength);
    // Evaluates the playing keys at an absolute time; true when value 0 was written.
    bool setFrame(int32_t t);
    // One playback step, evaluated at the time before the step; a step that
    // writes nothing ends the sequence.
    bool advance(int32_t step);
    void reset();
    bool evaluate(const KeySequence& sequence, int32_t t);

    // The playback state and a deep copy of the sequences of an attribute of
    // the same class; neither the name nor the values.
    void assign(const Attribute& other);

    bool isPlaying() const { return !current.keys.empty(); }

    std::string name;
    std::map<std::u16string, std::unique_ptr<KeySequence>> sequences;
    KeySequence current;
    int32_t time = 0;
    int32_t appliedFrame = -1;
    int32_t segmentHint = 0;
    // Set by every evaluation that writes value 0; direct writes leave it.
    bool changed = true;

private:
    bool applyConstant(const AttributeKey& key);
    void removeValueAndKeys(int value, KeySequence& removed, size_t removedFrom);
};

} // namespace quoral
