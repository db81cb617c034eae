/*
 * Checks which models chooseCreatureModels puts in a drawer's part pointers for given looks and
 * equipment. Nothing is drawn: a pointer is compared with the one the sprite manager returns for
 * the same slot number or item, so empty models will do. The tests change one creature between
 * calls and reuse its drawer, so a later call must also clear pointers that an earlier one set.
 */
#include "render/creatures/creature_models.h"

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/models/sprite_manager.h"
#include "tests/render/models/last_mesh_graphics.h"

#include <gtest/gtest.h>

namespace {

// No such folder: every slot holds its own empty model.
const std::string kNoModelFolder = "/dev/null/no-models";

zarn::Item gear(uint8_t type, int32_t subtype, uint8_t material = 0) {
    zarn::Item item;
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    return item;
}

// The order of the members matters: models takes the address of graphics and drawer is built from
// creature, and members are constructed in the order they are declared.
struct CreatureModels : ::testing::Test {
    LastMeshGraphics graphics;
    zarn::SpriteManager models{&graphics, kNoModelFolder};
    zarn::Creature creature{1};
    zarn::CreatureDrawer drawer{creature};
    CreatureModels() {
        creature.entity.kind = 0; // a player: equipment passes the class check
        creature.entity.classId = 1;
        // Eight different numbers, so that a model chosen for the wrong part cannot compare equal
        // by chance.
        creature.entity.appearance.partModels = {10, 11, 12, 13, 14, 15, 16, 17};
    }
};

TEST_F(CreatureModels, LooksAloneWithoutEquipment) {
    EXPECT_EQ(zarn::chooseCreatureModels(creature, models, drawer), nullptr);
    EXPECT_EQ(drawer.headModel, models.getSprite(10));
    EXPECT_EQ(drawer.hairModel, models.getSprite(11));
    EXPECT_EQ(drawer.handModel, models.getSprite(12));
    EXPECT_EQ(drawer.footModel, models.getSprite(13));
    EXPECT_EQ(drawer.bodyModel, models.getSprite(14));
    EXPECT_EQ(drawer.tailModel, models.getSprite(15));
    EXPECT_EQ(drawer.upperArmModel, models.getSprite(16));
    EXPECT_EQ(drawer.wingModel, models.getSprite(17));
    EXPECT_EQ(drawer.rightItemModel, nullptr);
    EXPECT_EQ(drawer.shoulderModel, nullptr);

    // A tail of -1 and wings of 3652 both count as no model, so the pointers to slots 15 and 17
    // left by the first call must become null.
    creature.entity.appearance.partModels[zarn::kModelTail] = -1;
    creature.entity.appearance.partModels[zarn::kModelWings] = 3652;
    zarn::chooseCreatureModels(creature, models, drawer);
    EXPECT_EQ(drawer.tailModel, nullptr);
    EXPECT_EQ(drawer.wingModel, nullptr);
}

TEST_F(CreatureModels, TwoHandedWeaponHidesTheOtherHand) {
    auto& equipment = creature.entity.equipment;
    equipment[zarn::kSlotRightHand] = gear(3, 15); // two-handed
    equipment[zarn::kSlotLeftHand] = gear(3, 0);
    zarn::chooseCreatureModels(creature, models, drawer);
    EXPECT_EQ(drawer.rightItemModel, models.getItemSprite(equipment[zarn::kSlotRightHand]));
    EXPECT_NE(drawer.rightItemModel, nullptr);
    EXPECT_EQ(drawer.leftItemModel, nullptr);

    // The rule works from either hand: now the two-handed weapon is on the left and it is the
    // right item that disappears.
    std::swap(equipment[zarn::kSlotRightHand], equipment[zarn::kSlotLeftHand]);
    zarn::chooseCreatureModels(creature, models, drawer);
    EXPECT_EQ(drawer.rightItemModel, nullptr);
    EXPECT_NE(drawer.leftItemModel, nullptr);

    equipment[zarn::kSlotLeftHand] = gear(3, 1); // both one-handed
    zarn::chooseCreatureModels(creature, models, drawer);
    EXPECT_NE(drawer.rightItemModel, nullptr);
    EXPECT_NE(drawer.leftItemModel, nullptr);
}

TEST_F(CreatureModels, EquipmentReplacesPartsOnlyWhenUsable) {
    auto& equipment = creature.entity.equipment;
    equipment[zarn::kSlotGloves] = gear(5, 0, 1);     // this class's gloves
    equipment[zarn::kSlotBoots] = gear(6, 0, 20);     // another class's boots
    equipment[zarn::kSlotShoulder] = gear(7, 0, 20);  // another class's shoulders
    equipment[zarn::kSlotRightHand] = gear(3, 6);     // another class's bow
    // Shoulders and weapons have no model in the looks to fall back on, so unusable ones give null
    // where unusable boots give slot 13.
    zarn::chooseCreatureModels(creature, models, drawer);
    EXPECT_EQ(drawer.handModel, models.getItemSprite(equipment[zarn::kSlotGloves]));
    // Guards against the check above passing because the item shares the looks' slot 12.
    EXPECT_NE(drawer.handModel, models.getSprite(12));
    EXPECT_EQ(drawer.footModel, models.getSprite(13)) << "unusable boots: the looks' foot";
    EXPECT_EQ(drawer.shoulderModel, nullptr) << "unusable shoulders: nothing";
    EXPECT_EQ(drawer.rightItemModel, nullptr) << "unusable weapon: nothing";

    creature.entity.kind = 1; // anyone but a player wears anything
    zarn::chooseCreatureModels(creature, models, drawer);
    EXPECT_EQ(drawer.footModel, models.getItemSprite(equipment[zarn::kSlotBoots]));
    EXPECT_NE(drawer.rightItemModel, nullptr);
}

} // namespace
