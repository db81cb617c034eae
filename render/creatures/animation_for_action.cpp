/*
 * Picks an animation number for a creature from its current action, reading the record without
 * changing it. A nonzero timerB wins over everything else. After that, three actions are decided
 * by the equipment or the item in use, and the rest go to a lookup over ranges of action ids,
 * inclusive at both ends.
 */
#include "render/creatures/animation_for_action.h"

#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "render/creatures/animation_table.h"

namespace zarn {

namespace {

constexpr uint8_t kWeaponItemType = 3;
constexpr uint8_t kGliderItemType = 24;
constexpr int32_t kExhaustedAnimation = 61;

bool isWeaponOfSubtype(const Item& item, int32_t subtype) {
    return item.type == kWeaponItemType && item.subtype == subtype;
}

// Drawing or aiming: a bow pulls, a shield raises, another left-hand weapon
// readies, and an empty left hand only gestures.
int32_t aimingAnimation(const EntityData& entity) {
    const Item& right = entity.equipment[kSlotRightHand];
    const Item& left = entity.equipment[kSlotLeftHand];
    if (isWeaponOfSubtype(right, 6) || isWeaponOfSubtype(right, 7))
        return 22;
    // Must come before the plain type test below: an item of subtype 13 that passes here also has
    // type 3 and would otherwise give 36.
    if (isWeaponOfSubtype(left, 13))
        return 9;
    if (left.type == kWeaponItemType)
        return 36;
    return 35;
}

// The vehicles of the item in use each have their own riding pose.
int32_t ridingAnimation(const Item& inUse) {
    if (inUse.type != kGliderItemType)
        return 78;
    switch (inUse.subtype) {
    case 4: return 90;
    case 5: return 91;
    case 6: return 92;
    case 7: return 93;
    case 8: return 94;
    case 10: return 95;
    case 11: return 96;
    // Unlisted subtypes, 9 among them, share the pose of the other item types.
    default: return 78;
    }
}

} // namespace

int32_t animationForActionId(int32_t action) {
    // The first matching row wins, so where two ranges overlap the earlier one decides.
    for (const ActionAnimationRow& row : actionAnimationRows())
        if (action >= row.firstAction && action <= row.lastAction)
            return row.animation;
    return 0;
}

int32_t animationForAction(const Creature& creature) {
    const EntityData& entity = creature.entity;
    if (entity.timerB != 0.0f)
        return kExhaustedAnimation;
    switch (entity.action) {
    case actionIntercept: return aimingAnimation(entity);
    case 103: return entity.equipment[kSlotLeftHand].type != 0 ? 36 : 50;
    case actionUseTool: return ridingAnimation(entity.itemInUse);
    default: return animationForActionId(entity.action);
    }
}

} // namespace zarn
