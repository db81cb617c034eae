/*
 * Applies a received delta to a creature's state and then forces the result into what the game can
 * work with. The state before the delta is copied first, since it supplies the replacement for
 * each float that arrives as NaN or infinite. Finiteness is restored before the range limits are
 * applied, so those work on real numbers. A separate step decides whether the creature jumps to
 * its new place on screen or eases toward it.
 */
#include "net/creature_receipt.h"

#include "core/math/held_values.h"
#include "core/records/entity_data_fields.h"
#include "net/creature_delta.h"

#include <cstring>

namespace zarn {
namespace {

// Each float of `received` that is not finite takes the value at the same
// place in `lastGood`, or 0 when that is not finite either.
template <size_t N>
void keepFinite(std::array<float, N>& received, const std::array<float, N>& lastGood)
{
    // With 2.5 held before, a received NaN becomes 2.5; if the earlier value is not finite either,
    // the result is 0.
    for (size_t i = 0; i < N; ++i)
        received[i] = finiteOr(received[i], finiteOr(lastGood[i], 0.0f));
}

// Walks the field table by byte offset, so a float field added to the table is covered without a
// change here. Floats inside the appearance are handled by keepFiniteLooks.
void keepFiniteFields(EntityData& received, const EntityData& lastGood)
{
    auto* to = reinterpret_cast<unsigned char*>(&received);
    const auto* from = reinterpret_cast<const unsigned char*>(&lastGood);
    for (const EntityField& field : entityFields) {
        if (field.kind != FieldKind::Float)
            continue;
        // A field may hold several floats: a vector 12 bytes wide takes three turns, and each
        // component is replaced on its own.
        for (uint32_t at = field.offset; at < field.offset + field.width; at += sizeof(float)) {
            float value = 0.0f, good = 0.0f;
            // Copying through memcpy reads the bytes as a float without breaking the language's
            // aliasing rules.
            std::memcpy(&value, to + at, sizeof value);
            std::memcpy(&good, from + at, sizeof good);
            value = finiteOr(value, finiteOr(good, 0.0f));
            std::memcpy(to + at, &value, sizeof value);
        }
    }
}

void keepFiniteLooks(Appearance& received, const Appearance& lastGood)
{
    keepFinite(received.scale, lastGood.scale);
    keepFinite(received.partScales, lastGood.partScales);
    keepFinite(received.partAngles, lastGood.partAngles);
    for (size_t i = 0; i < received.partOffsets.size(); ++i)
        keepFinite(received.partOffsets[i], lastGood.partOffsets[i]);
}

} // namespace

void holdReceivedState(EntityData& received, const EntityData& lastGood)
{
    keepFiniteFields(received, lastGood);
    keepFiniteLooks(received.appearance, lastGood.appearance);
    received.position = heldPosition(received.position);
    received.targetPosition = heldPosition(received.targetPosition);
    received.velocity = heldVector(received.velocity);
    received.acceleration = heldVector(received.acceleration);
    received.pushVelocity = heldVector(received.pushVelocity);
    received.appearance.scale = heldBodySize(received.appearance.scale);
    received.valueB = heldSpeedFactor(received.valueB); // the ground speed factor
    received.valueC = heldLightRadius(received.valueC); // the carried light's reach
}

EntityData applyReceivedDelta(ByteBuffer& delta, EntityData& state)
{
    // The copy must be taken before the read, which overwrites the state in place.
    EntityData lastGood = state;
    readCreatureDelta(delta, state);
    holdReceivedState(state, lastGood);
    return lastGood;
}

void resetDisplayBlend(Creature& creature, bool created)
{
    // This runs after the new state is in place, because it reads the new health, position and
    // rotation. A caller that has an inventory for the creature must lay it on afterwards, as the
    // bags are emptied here.
    if (created || creature.entity.health <= 0.0f) {
        creature.interpolationMarker = 0.0f;
        for (ItemBag& bag : creature.inventory.bags)
            bag.clear();
        creature.displayPosition = creature.entity.position;
        creature.displayRotation = creature.entity.rotation;
        return;
    }
    // The shown position and angles are where the easing starts.
    creature.interpolationMarker = 60.0f;
}

} // namespace zarn
