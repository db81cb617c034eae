#pragma once
#include <cstdint>

namespace zarn {

class ByteBuffer;
class Creature;
struct Item;
struct WorldState;

// Writes and reads the two save blobs through one buffer: the character blob
// (a player creature, compressed by the caller) and the world-state blob
// (stored as it stands).
class SaveSerializer {
public:
    explicit SaveSerializer(ByteBuffer& buffer) : buffer(&buffer) {}

    // Appends the character blob of a player creature (version 11).
    void saveCharacter(const Creature& creature);
    // Reads a character blob into a creature, which becomes a fresh player.
    // Older versions and blobs that end early load with defaults for what
    // they lack. A blob whose counts or lengths the remaining bytes cannot
    // hold is damaged: nothing past the fault is read and the result is
    // false, so the caller can refuse the creature.
    bool loadCharacter(Creature& creature);

    void saveWorldState(const WorldState& state);
    // Reads a world-state blob into state. A blob of another version is
    // refused after its day count and time of day, which state takes over;
    // one that is damaged (cut short, with a count the remaining bytes
    // cannot hold, with bytes left over, or with a zone object the buffer
    // refuses) is refused whole. Refused, the result is false and nothing
    // else of state changes. The day and time of day read are held to the
    // ranges the world's clock keeps.
    bool loadWorldState(WorldState& state);

    void writeItem(const Item& item);
    bool readItem(Item& item);

    ByteBuffer* buffer;
    int32_t characterVersion = 11;
    int32_t versionRead = 0;
    int32_t worldStateVersion = 44;
    // The version of the last world-state blob read (-1 when unreadable).
    int32_t worldStateVersionRead = 0;
};

} // namespace zarn
