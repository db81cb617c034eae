#pragma once

#include "core/math/matrix.h"
#include "core/math/world_position.h"
#include "core/records/appearance.h"
#include "core/records/interaction.h"
#include "core/records/item.h"
#include "game/control_bindings.h"
#include "world/zone_object_ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace zarn {

class Creature;
class World;

// A living creature near the local player and how far its draw position is
// (blocks squared); the frame hands them over nearest first.
struct CandidateCreature {
    Creature* creature = nullptr;
    float distanceSquared = 0.0f; // blocks²
    bool underCrosshair = false;  // the controller sets it
};

inline constexpr ZoneObjectRef noObjectRef{2147483647, 2147483647, 0};
inline constexpr ZoneObjectRef deadObjectRef{-2147483647 - 1, -2147483647 - 1, 0};

// What the player does and sees this frame, gathered by the game from its
// input state, camera and screens.
struct ControlInput {
    std::array<uint8_t, numActions> actions{};
    Vec3f moveStick{0, 0, 0}; // x, y; z unused
    bool leftMouse = false;
    double cameraYaw = 180.0;
    double* cameraTargetYaw = nullptr; // aim assist turns it; may be null
    quoral::Matrix cameraMatrix;       // axes: 0 side (player's left), 2 forward
    quoral::Matrix viewMatrix;         // turns points taken from viewOrigin
    WorldPosition viewOrigin{};
    quoral::Matrix projectionMatrix;
    WorldPosition cameraPosition{};
    WorldPosition focusPosition{};
    bool inventoryVisible = false;
    bool mouseOverInterface = false;
    bool keyboardFocus = false;
    bool chatTyping = false;
    bool ringMenuVisible = false;
    bool worldMapOpen = false;
    bool padInUse = false;
    bool anyWindowOpen = false;
    bool speechWindowVisible = false;
    int32_t quickItemIndex = 0;
};

// What the controller leaves for the prompt, the HUD and the frame.
struct ControlOutput {
    int64_t hoveredCreatureId = 0;
    ZoneObjectRef hoveredGroundItem = noObjectRef;
    ZoneObjectRef hoveredObject = noObjectRef;
    bool crosshairOnCreature = false;
    bool hideRingMenu = false;
    std::u16string useInfo;          // the Use button's "info" text
    std::array<float, 4> useInfoColour{1, 1, 1, 1};
    Item useSlotItem;                // the picture of the Use slot
};

// The places where the controller hands over to parts of the game built
// elsewhere: the interface's chat, the sounds, the Use prompt, item use and
// the tool names of the speech. An unset one does nothing.
struct ControlHooks {
    std::function<void(const std::u16string&, float, float, float)> chatMessage;
    std::function<void(int32_t, const WorldPosition&)> playSound;
    // May read the hovered targets and write the Use button of the output.
    std::function<bool(ControlOutput&)> updateInteraction;
    std::function<void(int32_t bag, int32_t slot)> useItem;
    std::function<std::u16string(const Item&)> toolName;
};

// ---- Rules of the controller, each on its own ------------------------------

// The crosshair (the screen centre) lies inside the projection of the box:
// corners behind the eye are dropped, and the projected rest must straddle
// both screen axes.
bool boxUnderCrosshair(const std::array<Vec3f, 8>& corners, const quoral::Matrix& view,
                       const quoral::Matrix& projection);
std::array<Vec3f, 8> boxCorners(const Vec3f& centre, const Vec3f& size);

// (normal, special) action of the weapons the creature holds.
std::pair<int32_t, int32_t> weaponActionPair(const Creature& creature);
// The action a held action turns into when the attack buttons are let go,
// or -1 when it is not one of them; the charge decides whether a charged
// action releases at all.
int32_t releasedAction(int32_t action, float charge, int32_t specialisation);
// The skill a standing dodge starts for this class and specialisation, in
// the order they are tried.
std::vector<int32_t> standingDodgeSkills(int32_t classId, int32_t specialisation);
// The chat line of a pick-up refused because the item's bag is full; empty
// for the bags that have no message.
std::u16string fullBagMessage(int32_t bag);
// The quick-item index wrapped into a list of count entries (count > 0).
int32_t wrapQuickItemIndex(int32_t index, int32_t count);
// Whether a pick-up of the same item and reference is already queued.
bool pickUpQueued(const std::list<Interaction>& queue, const Item& item, const ZoneObjectRef& ref);
// The (bag, slot) of every stack whose count is not 0 and whose item is a
// consumable, bag by bag and slot by slot.
std::vector<std::pair<int32_t, int32_t>> consumableSlots(const Creature& player);

// The local player's controls: the buttons it needs the previous frame of,
// and the jump's timing, which outlast any one character.
class PlayerControl {
public:
    // One frame: hover, aim, movement and the deeds of the held and pressed
    // actions. Called under the world's main lock.
    void control(World& world, Creature& player, double elapsedMs, const std::vector<CandidateCreature>& candidates,
                 const ControlInput& input, const ControlHooks& hooks, ControlOutput& out);
    // The movement vector, vertical velocity and roll of this frame.
    void move(World& world, Creature& player, double elapsedMs, const ControlInput& input);

    // Movement state.
    int32_t jumpHeldMs = 0;
    int32_t jumpBoostMs = 0;
    bool previousJump = false;

    // Previous frame of the edge-detected buttons.
    bool previousLeftMouse = false;
    bool previousLamp = false;
    bool previousUltimate = false;
    bool previousUse = false;
    bool previousCallPet = false;
    bool previousQuickItem = false;
    bool previousAttack = false;
    bool previousClassSkill = false;
    bool previousDodge = false;
};

} // namespace zarn
