/*
 * Decides which model each body part shows by filling the drawer's pointers in two passes: usable
 * equipment first, then the creature's looks for those still null. Arrows in the left hand are
 * then moved to the pose's quiver, a step that must come second because the choice sets the left
 * item afresh on each draw.
 */
#include "render/creatures/creature_models.h"

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/models/sprite_manager.h"

namespace zarn {

namespace {

constexpr uint8_t kArrowItemType = 3; // a weapon
constexpr int32_t kArrowSubtype = 14;

// Null for an item the creature may not use, which lets the looks fill that part instead.
Sprite* usableItemModel(const Creature& creature, SpriteManager& models, int slot) {
    const Item& item = creature.entity.equipment[slot];
    return creature.canUseItem(item) ? models.getItemSprite(item) : nullptr;
}

void fillFromLooks(Sprite*& model, const SpriteManager& models, const Appearance& look, PartModel part) {
    if (model == nullptr)
        model = models.getSprite(look.partModels[part]);
}

} // namespace

Sprite* chooseCreatureModels(const Creature& creature, SpriteManager& models, CreatureDrawer& drawer) {
    const auto& equipment = creature.entity.equipment;
    // No equipment is assigned to these five, so they are cleared here; otherwise last draw's
    // models would remain, since fillFromLooks writes only to null pointers.
    drawer.headModel = drawer.hairModel = drawer.tailModel = drawer.wingModel = drawer.upperArmModel = nullptr;
    // Kept apart from headModel, so the looks still supply a head beneath it.
    Sprite* headItem = usableItemModel(creature, models, kSlotUnused);
    drawer.handModel = usableItemModel(creature, models, kSlotGloves);
    drawer.footModel = usableItemModel(creature, models, kSlotBoots);
    drawer.bodyModel = usableItemModel(creature, models, kSlotChest);
    drawer.shoulderModel = usableItemModel(creature, models, kSlotShoulder);
    drawer.amuletModel = usableItemModel(creature, models, kSlotAmulet);
    // Each hand is tested against the opposite slot, so a two-handed weapon blanks its neighbour
    // and not itself.
    drawer.rightItemModel = equipment[kSlotLeftHand].isTwoHandedWeapon()
                                ? nullptr
                                : usableItemModel(creature, models, kSlotRightHand);
    drawer.leftItemModel = equipment[kSlotRightHand].isTwoHandedWeapon()
                               ? nullptr
                               : usableItemModel(creature, models, kSlotLeftHand);
    // Shoulder, amulet and held items have no fallback below and stay null without usable
    // equipment.
    const Appearance& look = creature.entity.appearance;
    fillFromLooks(drawer.headModel, models, look, kModelHead);
    fillFromLooks(drawer.hairModel, models, look, kModelHair);
    fillFromLooks(drawer.handModel, models, look, kModelHand);
    fillFromLooks(drawer.footModel, models, look, kModelFoot);
    fillFromLooks(drawer.bodyModel, models, look, kModelBody);
    fillFromLooks(drawer.tailModel, models, look, kModelTail);
    fillFromLooks(drawer.wingModel, models, look, kModelWings);
    fillFromLooks(drawer.upperArmModel, models, look, kModelArm);
    return headItem;
}

} // namespace zarn

namespace zarn {

void carryArrowsOnBack(const Creature& creature, SpriteManager& models, CreatureDrawer& drawer, CreaturePose& pose) {
    // Reads the slot rather than leftItemModel, which is already null when the right hand holds a
    // two-handed weapon; the quiver still appears then.
    const Item& left = creature.entity.equipment[kSlotLeftHand];
    if (left.type != kArrowItemType || left.subtype != kArrowSubtype)
        return;
    pose.quiverModel = models.getItemSprite(left);
    drawer.leftItemModel = nullptr;
}

} // namespace zarn
