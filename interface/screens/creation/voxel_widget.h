#pragma once
#include "core/math/vector.h"
#include "core/records/inventory.h"
#include "core/records/item.h"
#include "interface/widgets/base_widget.h"

#include <array>
#include <functional>
#include <vector>

namespace gfx {
class D3D11Renderer;
}

namespace zarn {

class Game;
class Creature;

using VoxelCell = std::array<int32_t, 3>;

// The material cells for a weapon: its own material block, counted by
// exact item, then the four magic materials, each counted by type, subtype
// and material alone; only cells with a count above 0, at most five.
std::vector<ItemStack> materialCells(const Item& weapon, const Inventory& inventory);

// A model's voxel grid as the ray sees it: its sizes and which cells hold
// a voxel that is drawn (markers and empty cells do not).
struct VoxelGrid {
    int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
    std::function<bool(int32_t, int32_t, int32_t)> solid;
};

struct VoxelRayResult {
    bool hit = false;
    VoxelCell cell{0, 0, 0}; // the last cell visited; the hit cell after a hit
    VoxelCell face{0, 0, 0}; // the step back out through the face the ray entered
};

// Walks the cells along the ray from a in the direction d (unit length),
// up to a distance of 1,000: a cell inside the grid with a voxel, or one
// holding an upgrade block of the weapon (except the one at `skipped`,
// when set), is hit. A direction without length, or one that stops
// advancing, ends the walk without a hit.
VoxelRayResult walkVoxelRay(const VoxelGrid& grid, const Item& weapon, const VoxelCell* skipped,
                            const quoral::Vector3f& a, const quoral::Vector3f& d);

// The selection and moving block of the customisation screen, and what a
// click on the model does to them, the weapon and the inventory.
struct VoxelClick {
    int32_t selectedMaterial = -1;
    bool movingBlock = false;
    VoxelCell movingPosition{0, 0, 0};
    int32_t movingMaterial = 0;

    // With a selected material: a block at the cell, paid with one unit of
    // that material from the first stack of it; nothing without a unit to
    // pay or on a full weapon. Without one: picks up the block at the cell,
    // or puts a moving one there. No hit: a moving block dropped where no
    // interface node lies is removed; the selection ends in any case.
    void apply(Item& weapon, Inventory& inventory, const std::vector<ItemStack>& materials, bool voxelHovered,
               const VoxelCell& hoveredVoxel, bool nodeUnderMouse);
};

// The weapon customisation screen: one of the two held weapons, turned by
// the player, on whose voxels small coloured blocks are placed, one per
// unit of material, or moved. Render draws it all and finds what the mouse
// points at; the game's click calls one of the three actions.
// What the steps of one frame of the customization screen share: the
// widget's place and scale on the screen, the mouse, the clock and the view.
struct VoxelScreenFrame {
    gfx::D3D11Renderer* renderer; // null: nothing is drawn, the mouse still points
    quoral::Vector3f pivot;
    float scale;
    float width, height;
    quoral::Vector2f mouse;
    int32_t clock;
    float spin; // degrees the item icons have turned
    float viewWidth, viewHeight;
};

class VoxelWidget : public BaseWidget {
public:
    VoxelWidget(Game* game, quoral::Node* node);

    void render() override;

    // The customised weapon: the right hand (slot 0) or the left (slot 1),
    // when it holds an item; else null.
    Item* selectedItem();
    void resetSelection();
    void toggleMaterial();
    // Choosing the other hand ends the selection and any moving block,
    // which belong to the first weapon.
    void selectHoveredSlot();
    void clickVoxel();
    // The game's left press while the screen is shown with a weapon: the
    // material cell, else the hand, else the model under the mouse.
    void pressLeft();

    float rotationX = -90;
    float rotationY = 0;
    float rotationZ = 90;
    std::vector<ItemStack> materials;
    int32_t selectedMaterial = -1;
    Game* game;
    int32_t selectedSlot = 0;
    int32_t hoveredSlot = -1;
    VoxelCell hoveredVoxel{0, 0, 0};
    bool voxelHovered = false;
    int32_t hoveredMaterial = -1;
    Item hoveredMaterialItem;
    bool movingBlock = false;
    VoxelCell movingPosition{0, 0, 0};
    int32_t movingMaterial = 0;

private:
    void setSelectedSlot(int32_t slot);
    void clearHover();
    void drawHands(const VoxelScreenFrame& f, const Creature& player);
    void pointAtMaterials(const VoxelScreenFrame& f);
    void drawWeapon(const VoxelScreenFrame& f, const Item& weapon);
    void drawMaterialIcons(const VoxelScreenFrame& f);
};

} // namespace zarn
