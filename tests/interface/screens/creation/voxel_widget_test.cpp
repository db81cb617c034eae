// The weapon customisation screen: material cells, the ray through the
// model's grid, the click state table and the hands.
#include "core/records/creature.h"
#include "core/records/entity_data.h"
#include "interface/screens/creation/voxel_widget.h"
#include "tests/interface/screens/screen_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace zarn;

Item material(int32_t subtype, uint8_t materialByte, int32_t modifier = 0)
{
    Item item;
    item.type = 11;
    item.subtype = subtype;
    item.material = materialByte;
    item.modifier = modifier;
    return item;
}

Item weapon(int32_t subtype = 0)
{
    Item item;
    item.type = 3;
    item.subtype = subtype;
    item.material = 1;
    return item;
}

Inventory inventoryOf(std::vector<ItemStack> stacks)
{
    Inventory inventory;
    inventory.bags.push_back(std::move(stacks));
    return inventory;
}

TEST(VoxelWidget, MaterialCellsCountTheWeaponsOwnExactlyAndMagicLoosely)
{
    const Inventory inventory = inventoryOf({{2, material(10, 1)},
                                             {3, material(10, 1, 99)}, // another kind of the same material
                                             {1, material(14, 130, 7)},
                                             {4, material(14, 130)},
                                             {5, material(10, 2)},
                                             {0, material(14, 128)}});
    const std::vector<ItemStack> cells = materialCells(weapon(), inventory);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].count, 2);
    EXPECT_TRUE(cells[0].item.equals(material(10, 1)));
    EXPECT_EQ(cells[1].count, 5);
    EXPECT_TRUE(cells[1].item.equals(material(14, 130)));
    EXPECT_TRUE(materialCells(weapon(), Inventory{}).empty());
}

TEST(VoxelWidget, RayWalkOnSmallGrids)
{
    const std::set<std::array<int32_t, 3>> solid = {{1, 1, 1}, {1, 0, 0}};
    const VoxelGrid grid{3, 3, 3, [&](int32_t x, int32_t y, int32_t z) { return solid.count({x, y, z}) != 0; }};
    Item blocked = weapon();
    blocked.putUpgrade(5, 1, 1, 1);
    const float r = 1 / std::sqrt(2.0f);
    const VoxelCell moving{5, 1, 1};
    struct Case {
        const char* name;
        quoral::Vector3f a, d;
        const VoxelCell* skipped;
        bool hit;
        VoxelCell cell, face;
    };
    const Case cases[] = {
        {"hit along x", {-0.5f, 1.5f, 1.5f}, {1, 0, 0}, nullptr, true, {1, 1, 1}, {-1, 0, 0}},
        {"hit from the other side", {2.5f, 1.5f, 1.5f}, {-1, 0, 0}, nullptr, true, {1, 1, 1}, {1, 0, 0}},
        {"hit from above", {1.5f, 1.5f, 2.5f}, {0, 0, -1}, nullptr, true, {1, 1, 1}, {0, 0, 1}},
        {"hit in the first cell", {1.5f, 1.5f, 1.5f}, {0, 1, 0}, nullptr, true, {1, 1, 1}, {0, 0, 0}},
        {"a tie steps x first", {0.5f, 0.5f, 0.5f}, {r, r, 0}, nullptr, true, {1, 0, 0}, {-1, 0, 0}},
        {"a block outside the grid", {3.5f, 1.5f, 1.5f}, {1, 0, 0}, nullptr, true, {5, 1, 1}, {-1, 0, 0}},
        {"the moving block is passed", {3.5f, 1.5f, 1.5f}, {1, 0, 0}, &moving, false, {1004, 1, 1}, {-1, 0, 0}},
        {"miss", {-0.5f, 0.5f, 5.5f}, {1, 0, 0}, nullptr, false, {1000, 0, 5}, {-1, 0, 0}},
        {"no direction", {-0.5f, 0.5f, 0.5f}, {0, 0, 0}, nullptr, false, {-1, 0, 0}, {0, 0, 0}},
        {"not a number", {NAN, 0.5f, 0.5f}, {1, 0, 0}, nullptr, false, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const VoxelRayResult result = walkVoxelRay(grid, blocked, c.skipped, c.a, c.d);
        EXPECT_EQ(result.hit, c.hit) << c.name;
        EXPECT_EQ(result.cell, c.cell) << c.name;
        EXPECT_EQ(result.face, c.face) << c.name;
    }
    // A model without size has no cell to hit, and the walk ends.
    const VoxelGrid empty{0, 0, 0, [](int32_t, int32_t, int32_t) { return true; }};
    EXPECT_FALSE(walkVoxelRay(empty, weapon(), nullptr, {0.5f, 0.5f, 0.5f}, {0, 0, 1}).hit);
}

struct ClickCase {
    ClickCase()
    {
        inventory = inventoryOf({{2, material(10, 1)}, {1, material(14, 128, 5)}});
        materials = materialCells(sword, inventory);
    }
    Item sword = weapon();
    Inventory inventory;
    std::vector<ItemStack> materials;
    VoxelClick click;
    ItemStack& ownStack() { return inventory.bags[0][0]; }
    ItemStack& magicStack() { return inventory.bags[0][1]; }
};

TEST(VoxelWidget, ClickStateTable)
{
    {
        ClickCase c; // place, pay, and the last unit empties its stack
        c.click.selectedMaterial = 0;
        c.click.apply(c.sword, c.inventory, c.materials, true, {2, 3, 4}, true);
        c.click.apply(c.sword, c.inventory, c.materials, true, {2, 3, 5}, true);
        EXPECT_EQ(c.sword.upgradeCount, 2);
        EXPECT_EQ(c.sword.upgrades[1], (ItemUpgrade{2, 3, 5, 1}));
        EXPECT_EQ(c.ownStack().count, 0);
        EXPECT_EQ(c.ownStack().item.type, 0);
        EXPECT_EQ(c.click.selectedMaterial, 0);
        // No unit left: nothing more is placed for free.
        c.click.apply(c.sword, c.inventory, c.materials, true, {2, 3, 6}, true);
        EXPECT_EQ(c.sword.upgradeCount, 2);
        // Recolouring a block takes a unit too.
        c.click.selectedMaterial = 1;
        c.click.apply(c.sword, c.inventory, c.materials, true, {2, 3, 4}, true);
        EXPECT_EQ(c.sword.upgradeCount, 2);
        EXPECT_EQ(c.sword.upgrades[0].material, 128);
        EXPECT_EQ(c.magicStack().count, 0); // the loosely counted stack pays
    }
    {
        ClickCase c; // at the maximum nothing changes
        for (int i = 0; i < 16; ++i)
            c.sword.putUpgrade(i, 0, 0, 1);
        c.click.selectedMaterial = 0;
        c.click.apply(c.sword, c.inventory, c.materials, true, {20, 0, 0}, true);
        EXPECT_EQ(c.sword.upgradeCount, 16);
        EXPECT_EQ(c.ownStack().count, 2);
    }
    {
        ClickCase c; // pick up, move, keep the material
        c.sword.putUpgrade(1, 1, 1, 129);
        c.click.apply(c.sword, c.inventory, c.materials, true, {0, 0, 0}, true); // no block there
        EXPECT_FALSE(c.click.movingBlock);
        c.click.apply(c.sword, c.inventory, c.materials, true, {1, 1, 1}, true);
        EXPECT_TRUE(c.click.movingBlock);
        EXPECT_EQ(c.sword.upgradeCount, 1); // stays in the item while it moves
        c.click.apply(c.sword, c.inventory, c.materials, true, {1, 2, 1}, true);
        EXPECT_FALSE(c.click.movingBlock);
        ASSERT_EQ(c.sword.upgradeCount, 1);
        EXPECT_EQ(c.sword.upgrades[0], (ItemUpgrade{1, 2, 1, 129}));
    }
    {
        ClickCase c; // dropped into empty space it is gone; over a node it stays
        c.sword.putUpgrade(1, 1, 1, 129);
        c.click.apply(c.sword, c.inventory, c.materials, true, {1, 1, 1}, true);
        c.click.apply(c.sword, c.inventory, c.materials, false, {0, 0, 0}, true);
        EXPECT_EQ(c.sword.upgradeCount, 1);
        EXPECT_FALSE(c.click.movingBlock);
        c.click.apply(c.sword, c.inventory, c.materials, true, {1, 1, 1}, true);
        c.click.selectedMaterial = -1;
        c.click.apply(c.sword, c.inventory, c.materials, false, {0, 0, 0}, false);
        EXPECT_EQ(c.sword.upgradeCount, 0);
        EXPECT_EQ(c.click.selectedMaterial, -1);
    }
    {
        ClickCase c; // a miss ends the selection
        c.click.selectedMaterial = 1;
        c.click.apply(c.sword, c.inventory, c.materials, false, {0, 0, 0}, true);
        EXPECT_EQ(c.click.selectedMaterial, -1);
        EXPECT_EQ(c.sword.upgradeCount, 0);
    }
}

TEST(VoxelWidget, HandsHoverAndTheMovingBlockBelongToOneWeapon)
{
    ScreenRig s;
    VoxelWidget& screen = *s.ui().voxelWidget;
    Creature& player = *s.rig.world.localPlayer;
    player.entity.equipment[kSlotRightHand] = Item{};
    player.entity.equipment[kSlotLeftHand] = weapon();
    player.inventory = inventoryOf({{3, material(10, 1)}});
    screen.node->setVisible(true);
    screen.hoveredMaterial = 4;
    screen.voxelHovered = true;
    screen.render();
    // Only the left hand holds a weapon: it is chosen at the first drawing.
    EXPECT_EQ(screen.selectedSlot, 1);
    EXPECT_EQ(screen.selectedItem(), &player.entity.equipment[kSlotLeftHand]);
    ASSERT_EQ(screen.materials.size(), 1u);
    // Without a model nothing is pointed at.
    EXPECT_EQ(screen.hoveredMaterial, -1);
    EXPECT_FALSE(screen.voxelHovered);

    // A block picked up on the left weapon does not travel to the right one.
    player.entity.equipment[kSlotRightHand] = weapon(1);
    screen.movingBlock = true;
    screen.selectedMaterial = 0;
    screen.hoveredSlot = 0;
    screen.selectHoveredSlot();
    EXPECT_EQ(screen.selectedSlot, 0);
    EXPECT_FALSE(screen.movingBlock);
    EXPECT_EQ(screen.selectedMaterial, -1);

    // A press on a material cell selects it; on the selected one again it
    // deselects it; on a hand it chooses that hand.
    screen.hoveredMaterial = 0;
    screen.pressLeft();
    EXPECT_EQ(screen.selectedMaterial, 0);
    screen.pressLeft();
    EXPECT_EQ(screen.selectedMaterial, -1);
    screen.hoveredMaterial = -1;
    screen.hoveredSlot = 1;
    screen.pressLeft();
    EXPECT_EQ(screen.selectedSlot, 1);

    // Without a weapon the selection ends and nothing is drawn beyond the
    // title.
    player.entity.equipment[kSlotRightHand] = Item{};
    player.entity.equipment[kSlotLeftHand] = Item{};
    screen.selectedMaterial = 0;
    screen.render();
    EXPECT_EQ(screen.selectedItem(), nullptr);
    EXPECT_TRUE(screen.materials.empty());
    screen.clickVoxel();
    EXPECT_EQ(screen.selectedMaterial, -1);
}

} // namespace
