/*
 * Draws the weapon customization screen, finds what the mouse points at and turns a click into a
 * change of the weapon's upgrade blocks. Each frame, render clears the hover state, settles which
 * hand is selected, rebuilds the material cells from the inventory and casts a ray through the
 * weapon's model to the voxel under the mouse. A later press reads those hover fields, so it acts
 * on what the last frame found. VoxelClick decides what the click does on a copy of the selection
 * state, which the widget then takes back. Cells are counted and paid for by the same test, so
 * what is shown is what can be spent.
 */
#include "interface/screens/creation/voxel_widget.h"

#include "core/math/float_to_int.h"
#include "core/math/matrix.h"
#include "core/records/creature.h"
#include "core/records/entity_data.h"
#include "core/rules/item_rules.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"
#include "interface/interface.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zarn {

namespace voxel_screen {

constexpr uint8_t materialType = 11;
constexpr int32_t weaponMaterialSubtype = 10;
constexpr int32_t magicMaterialSubtype = 14;
constexpr int32_t blockModelSlot = 2630;
// Measured in voxels, because the ray runs in the model's own space with a direction of unit
// length.
constexpr float rayLength = 1000;
// More steps than any ray through a model of at most 255 voxels a side, so
// a walk that stops advancing still ends.
constexpr int32_t rayStepLimit = 4096;

const quoral::Vector4f titleColour(1, 0.8f, 0.5f, 1);
const quoral::Vector4f plainWhite(1, 1, 1, 1);

// A stack pays for a cell's material when it is counted in that cell.
bool paysFor(const Item& cell, const Item& stack)
{
    // Other fields of a magic stack may differ without keeping it out of the cell. A weapon's own
    // material goes through the full comparison below, so there a single differing field excludes
    // the stack.
    if (cell.subtype == magicMaterialSubtype)
        return stack.type == materialType && stack.subtype == magicMaterialSubtype && stack.material == cell.material;
    return stack.equals(cell);
}

// Compared as signed bytes, so a block at -1, just outside the model's grid, is matched like one
// inside it.
bool sameCell(const ItemUpgrade& entry, const VoxelCell& cell)
{
    return entry.x == int8_t(cell[0]) && entry.y == int8_t(cell[1]) && entry.z == int8_t(cell[2]);
}

// Gives the first entry at the cell, or null. The pointer leads into the weapon's own upgrade
// array, so use it before that array is changed.
const ItemUpgrade* entryAt(const Item& weapon, const VoxelCell& cell, const VoxelCell* skipped)
{
    for (int i = 0; i < weapon.validUpgradeCount(); ++i) {
        const ItemUpgrade& entry = weapon.upgrades[i];
        // Tested before the match, so asking for the skipped cell itself finds nothing.
        if (skipped && sameCell(entry, *skipped))
            continue;
        if (sameCell(entry, cell))
            return &entry;
    }
    return nullptr;
}

// The corner of the i-th material cell, eight to a row.
quoral::Vector2f cellCorner(const quoral::Vector3f& pivot, size_t i)
{
    // Cell 9 lies in column 1 of row 1, so its corner is 65 right of the pivot and 85 below it.
    // The steps of 45 leave a gap of 5 between boxes of 40; the counts drawn in render use the
    // same steps and must change with these.
    return quoral::Vector2f(pivot.x + 20 + 45 * float(i % 8), pivot.y + 40 + 45 * float(i / 8));
}

// The weapon model's camera: its model, view and projection matrices and the
// ray under the mouse in the model's space (a zero direction for none).
struct ModelView {
    quoral::Matrix model;
    quoral::Matrix view;
    quoral::Matrix projection;
    quoral::Vector3f rayStart{0, 0, 0};
    quoral::Vector3f rayDirection{0, 0, 0};
};

// The model turned by the widget's rotation and fitted to 0.35 of the view,
// in a narrow perspective centred on the widget's model point.
ModelView modelView(const VoxelScreenFrame& f, const Sprite& model, int32_t largest, float rotationX,
                    float rotationY, float rotationZ)
{
    // Each call acts on a point before the calls above it: a voxel is first centred on the model's
    // middle, then scaled, turned, and last pushed one unit away from the eye. The order matters,
    // since turning before centring would swing the model round its corner.
    ModelView v;
    quoral::Matrix& M = v.model;
    M.translate(0, 0, 1);
    M.rotateX(rotationX);
    M.rotateY(rotationY);
    M.rotateZ(rotationZ);
    M.scale(0.35f, 0.35f, 0.35f);
    // The longest side sets the scale for all three axes, which keeps the proportions. With a
    // longest side of 20, a voxel becomes 0.35 / 20 = 0.0175 wide. The caller has to rule out a
    // size of 0.
    const float fit = 1.0f / float(largest);
    M.scale(fit, fit, fit);
    M.translate(-float(model.getSizeX()) / 2, -float(model.getSizeY()) / 2, -float(model.getSizeZ()) / 2);
    const float focal = 1.0f / std::tan(22.5f * float(M_PI) / 180.0f);
    quoral::Matrix Q;
    // A perspective matrix needs its last element at 0 too, so nothing of the starting matrix may
    // remain.
    for (float& e : Q.m)
        e = 0;
    // The view is 45 degrees high. The element set to 1 makes depth the divisor, and the two depth
    // terms map a distance of 0.1 to 0 and about 1,000 to 1. The minus sign mirrors the picture
    // from left to right.
    Q.m[0] = -focal / (f.viewWidth / f.viewHeight);
    Q.m[5] = focal;
    Q.m[10] = 1.0001f;
    Q.m[11] = 1;
    Q.m[14] = -0.10001f;
    const quoral::Vector2f centre(f.pivot.x + 0.5f * f.width, f.pivot.y + 0.6f * f.height);
    // Applied after the perspective, so the shift is the same at every depth. In a view 1,000
    // wide, a centre at 750 gives 2 * 250 / 1000 = 0.5; y is negated because pixels count
    // downwards.
    v.projection.translate(2 * (centre.x - f.viewWidth / 2) / f.viewWidth,
                           -2 * (centre.y - f.viewHeight / 2) / f.viewHeight, 0);
    v.projection.multiply(Q);

    // The same matrices that draw the model are inverted here, so the ray meets exactly what is
    // seen under the mouse. A change to one of them must reach both uses.
    quoral::Matrix inverse = v.projection;
    inverse.multiply(v.view);
    inverse.multiply(M);
    if (inverse.invert()) {
        const float nx = 2 * f.mouse.x / f.viewWidth - 1, ny = 1 - 2 * f.mouse.y / f.viewHeight;
        // The mouse's point at the nearest and at the farthest depth, brought back into voxel
        // coordinates; the ray runs from the first to the second.
        const quoral::Vector3f a = inverse.transformPoint(quoral::Vector3f(nx, ny, 0));
        const quoral::Vector3f b = inverse.transformPoint(quoral::Vector3f(nx, ny, 1));
        quoral::Vector3f d(b.x - a.x, b.y - a.y, b.z - a.z);
        // A vector without length cannot be normalized, so it stays zero.
        if (d.length() > 0)
            d.normalize();
        v.rayStart = a;
        v.rayDirection = d;
    }
    return v;
}

} // namespace voxel_screen

using namespace voxel_screen;

std::vector<ItemStack> materialCells(const Item& weapon, const Inventory& inventory)
{
    // The order is fixed, own material first, because the screen refers to cells by their index in
    // the result.
    std::vector<Item> wanted;
    Item own;
    own.type = materialType;
    own.subtype = weaponMaterialSubtype;
    own.material = weapon.material;
    wanted.push_back(own);
    for (int m = 128; m <= 131; ++m) {
        Item magic;
        magic.type = materialType;
        magic.subtype = magicMaterialSubtype;
        magic.material = uint8_t(m);
        wanted.push_back(magic);
    }
    std::vector<ItemStack> cells;
    for (const Item& cell : wanted) {
        // Summed in 64 bits and cut to the 32-bit maximum at the end, so many large stacks cannot
        // overflow the count.
        int64_t count = 0;
        for (const ItemBag& bag : inventory.bags)
            for (const ItemStack& stack : bag)
                if (stack.count > 0 && paysFor(cell, stack.item))
                    count += stack.count;
        if (count > 0)
            cells.push_back({int32_t(std::min<int64_t>(count, INT32_MAX)), cell});
    }
    return cells;
}

VoxelRayResult walkVoxelRay(const VoxelGrid& grid, const Item& weapon, const VoxelCell* skipped,
                            const quoral::Vector3f& a, const quoral::Vector3f& d)
{
    VoxelRayResult result;
    const float origin[3] = {a.x, a.y, a.z};
    const float direction[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
        // Infinite or undefined values have no cell; the clamp below likewise keeps the conversion
        // to an integer within range.
        if (!std::isfinite(origin[i]) || !std::isfinite(direction[i]))
            return result;
        result.cell[size_t(i)] = int32_t(std::clamp(std::floor(origin[i]), -1e9f, 1e9f));
    }
    // A reference, so each step of the walk is already written to the result, whichever way the
    // loop ends.
    VoxelCell& cell = result.cell;
    float t = 0;
    for (int32_t step = 0; step < rayStepLimit && t < rayLength; ++step) {
        const bool inside = cell[0] >= 0 && cell[1] >= 0 && cell[2] >= 0 && cell[0] < grid.sizeX &&
                            cell[1] < grid.sizeY && cell[2] < grid.sizeZ;
        // The start cell is tested before the first step, with the face still zero. Upgrade blocks
        // are looked up outside the grid as well, because they can stand on the model's outer
        // faces.
        if ((inside && grid.solid && grid.solid(cell[0], cell[1], cell[2])) || entryAt(weapon, cell, skipped)) {
            result.hit = true;
            return result;
        }
        int axis = -1;
        float nearest = 0;
        for (int i = 0; i < 3; ++i) {
            if (direction[i] == 0)
                continue;
            // The next face ahead is the cell's upper side when moving up an axis, its lower side
            // when moving down. From 2.25 with a direction of 0.5, the boundary is 3 and the
            // distance 0.75 / 0.5 = 1.5.
            const float boundary = float(cell[size_t(i)] + (direction[i] > 0 ? 1 : 0));
            const float distance = (boundary - (origin[i] + direction[i] * t)) / direction[i];
            // The face reached first decides the step. On a tie the lower axis goes first and the
            // other follows in the next step with a distance of 0, which is why 0 passes the check
            // below.
            if (axis < 0 || distance < nearest) {
                axis = i;
                nearest = distance;
            }
        }
        // No direction at all, or a ray that no longer moves forward.
        if (axis < 0 || !(nearest >= 0))
            return result;
        const int32_t sign = direction[axis] > 0 ? 1 : -1;
        cell[size_t(axis)] += sign;
        result.face = {0, 0, 0};
        // Points against the step: a ray moving up x enters through the lower side, so the face is
        // -1 in x. Adding it to a hit cell gives the neighbour the ray came from, where a new
        // block goes.
        result.face[size_t(axis)] = -sign;
        t += nearest;
    }
    return result;
}

// Expects the hovered cell as drawWeapon leaves it: the free neighbour when a material is selected
// or a block is being moved, otherwise the hit cell itself. A selected material takes precedence
// over moving.
void VoxelClick::apply(Item& weapon, Inventory& inventory, const std::vector<ItemStack>& materials,
                       bool voxelHovered, const VoxelCell& hoveredVoxel, bool nodeUnderMouse)
{
    if (voxelHovered) {
        if (selectedMaterial >= 0 && size_t(selectedMaterial) < materials.size()) {
            // Checked before the inventory is touched, so a full weapon costs nothing.
            if (weapon.validUpgradeCount() >= weapon.maxUpgrades())
                return;
            const Item& cell = materials[size_t(selectedMaterial)].item;
            // A block is only placed once a unit has paid for it.
            for (ItemBag& bag : inventory.bags)
                for (ItemStack& stack : bag) {
                    if (stack.count <= 0 || !paysFor(cell, stack.item))
                        continue;
                    weapon.putUpgrade(hoveredVoxel[0], hoveredVoxel[1], hoveredVoxel[2], cell.material);
                    // An emptied stack stays in its bag, and its type of 0 marks it as holding no
                    // item.
                    if (--stack.count == 0) {
                        stack.item.type = 0;
                        stack.item.subtype = 0;
                    }
                    return;
                }
            return;
        }
        if (!movingBlock) {
            // Picking up only remembers the block. It stays in the weapon's list until it is put
            // down or dropped, so ending the move early loses nothing.
            if (const ItemUpgrade* entry = entryAt(weapon, hoveredVoxel, nullptr)) {
                movingBlock = true;
                movingMaterial = entry->material;
                movingPosition = hoveredVoxel;
            }
            return;
        }
        // The old block has to go first. If the target is the block's own old cell, removing
        // afterwards would take away the block just put there. No material is paid for a move.
        weapon.removeUpgrade(int8_t(movingPosition[0]), int8_t(movingPosition[1]), int8_t(movingPosition[2]));
        weapon.putUpgrade(hoveredVoxel[0], hoveredVoxel[1], hoveredVoxel[2], uint8_t(movingMaterial));
        movingBlock = false;
        return;
    }
    // A dropped block is gone for good: no unit returns to the inventory. Over an interface node
    // the move just ends and the block keeps its old place.
    if (!nodeUnderMouse && movingBlock)
        weapon.removeUpgrade(int8_t(movingPosition[0]), int8_t(movingPosition[1]), int8_t(movingPosition[2]));
    selectedMaterial = -1;
    movingBlock = false;
}

VoxelWidget::VoxelWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(u"resource1.dat");
}

// The pointer leads to the player's equipment itself, not to a copy, so changes made through it
// reach the held weapon. A result other than null also means that game, world and player exist,
// which callers rely on.
Item* VoxelWidget::selectedItem()
{
    Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (!player || (selectedSlot != 0 && selectedSlot != 1))
        return nullptr;
    Item& item = player->entity.equipment[size_t(selectedSlot == 1 ? kSlotLeftHand : kSlotRightHand)];
    return item.type != 0 ? &item : nullptr;
}

void VoxelWidget::resetSelection()
{
    selectedMaterial = -1;
    movingBlock = false;
}

void VoxelWidget::toggleMaterial()
{
    // Choosing the selected cell again clears the choice.
    selectedMaterial = selectedMaterial == hoveredMaterial ? -1 : hoveredMaterial;
    if (game)
        game->playSoundAtCamera(soundMenuSelect);
}

void VoxelWidget::setSelectedSlot(int32_t slot)
{
    // Choosing the same hand again keeps the selection.
    if (slot != selectedSlot)
        resetSelection();
    selectedSlot = slot;
}

void VoxelWidget::selectHoveredSlot()
{
    setSelectedSlot(hoveredSlot);
    if (game)
        game->playSoundAtCamera(soundMenuSelect);
}

void VoxelWidget::clickVoxel()
{
    Item* weapon = selectedItem();
    if (!weapon) {
        resetSelection();
        return;
    }
    // Held to the end of the method, so the payment and the block change the world's data as one
    // step.
    std::lock_guard guard(game->world->mainMutex());
    VoxelClick click{selectedMaterial, movingBlock, movingPosition, movingMaterial};
    const bool nodeUnderMouse = engine && engine->getNodeUnderMouse() != nullptr;
    click.apply(*weapon, game->world->localPlayer->inventory, materials, voxelHovered, hoveredVoxel, nodeUnderMouse);
    selectedMaterial = click.selectedMaterial;
    movingBlock = click.movingBlock;
    movingPosition = click.movingPosition;
    movingMaterial = click.movingMaterial;
}

// Reaches clickVoxel even when nothing is hit, since a click beside the model is what ends a
// selection or drops a moving block.
void VoxelWidget::pressLeft()
{
    if (!node || !node->isVisible() || !selectedItem())
        return;
    if (hoveredMaterial >= 0)
        toggleMaterial();
    else if (hoveredSlot >= 0)
        selectHoveredSlot();
    else
        clickVoxel();
}

void VoxelWidget::clearHover()
{
    hoveredSlot = -1;
    hoveredVoxel = {0, 0, 0};
    voxelHovered = false;
    hoveredMaterial = -1;
    hoveredMaterialItem = Item{};
}

void VoxelWidget::render()
{
    // What the mouse points at is found anew each frame; a part not drawn
    // this frame points at nothing.
    clearHover();
    setTextSize(12);
    setOutlineWidth(3);
    setTextColor(titleColour);
    setOutlineColor(quoral::Vector4f(0, 0, 0, 1));
    setTextFlags(0);
    drawText(u"Weapon Customization", 15, 25);
    setTextColor(plainWhite);
    // Emptied before the early return below, so without a player no old cells remain to be
    // clicked.
    materials.clear();
    gfx::D3D11Renderer* renderer = game ? game->renderer : nullptr;
    if (renderer)
        renderer->setRenderMode(0);
    Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (!player || !engine || !node)
        return;

    const quoral::Matrix world = node->getWorldMatrix();
    const quoral::Vector2f pivot = node->transformation ? node->transformation->pivot.currentValue()
                                                        : quoral::Vector2f(0, 0);
    // The values are matched to the frame's fields by position, so both must keep the same order.
    // The view sizes are at least 1 because they are divided by later.
    const VoxelScreenFrame f{renderer,
                             world.transformPoint(quoral::Vector3f(pivot.x, pivot.y, 0)),
                             world.m[0],
                             getWidth(),
                             getHeight(),
                             engine->mousePosition,
                             engine->clock,
                             itemSpinAngle(engine->clock),
                             float(std::max(engine->viewport.z, 1)),
                             float(std::max(engine->viewport.w, 1))};

    // Comes before selectedItem because it may switch the selected hand.
    drawHands(f, *player);
    if (Item* weapon = selectedItem()) {
        materials = materialCells(*weapon, player->inventory);
        // The list shrinks when a material runs out: with 3 cells left, a selection of 4 becomes
        // 2, and with none it becomes -1.
        if (selectedMaterial >= int32_t(materials.size()))
            selectedMaterial = int32_t(materials.size()) - 1;
        // Has to precede drawWeapon, which shows no block to be set while the mouse is over a
        // material cell.
        pointAtMaterials(f);
        drawWeapon(f, *weapon);
        drawMaterialIcons(f);
        engine->bindPipeline();
        drawText(u"Upgrades " + decimalText(weapon->validUpgradeCount()) + u"/" + decimalText(weapon->maxUpgrades()),
                 20, getLocalHeight() - 20);
    }
    engine->bindPipeline();
    setTextFlags(2);
    for (size_t i = 0; i < materials.size(); ++i)
        drawText(decimalText(materials[i].count), float(60 + 45 * (i % 8)), float(80 + 45 * (i / 8)));
}

// The two hands' icons, larger under the mouse; a hand that holds nothing
// cannot stay selected.
void VoxelWidget::drawHands(const VoxelScreenFrame& f, const Creature& player)
{
    const Item& right = player.entity.equipment[kSlotRightHand];
    const Item& left = player.entity.equipment[kSlotLeftHand];
    const float s = f.scale;
    auto holds = [&](int32_t slot) { return (slot == 0 && right.type != 0) || (slot == 1 && left.type != 0); };
    auto drawHand = [&](const Item& item, float cx, float cy, int32_t slot) {
        const bool hovered = std::fabs(f.mouse.x - cx) < 50 * s && std::fabs(f.mouse.y - cy) < 50 * s;
        if (hovered)
            hoveredSlot = slot;
        if (f.renderer)
            f.renderer->drawItemPreview(&item, cx, cy, quoral::Vector3f(225, 0, f.spin),
                                        hovered ? 0.075f * s * 1.25f : 0.075f * s, -0.05f, true);
    };
    // If the selected hand is empty, the right hand is taken first; the left follows only when the
    // right is empty too. With both empty, the slot stays and selectedItem gives null.
    if (right.type != 0) {
        drawHand(right, f.pivot.x + f.width - 60 * s, f.pivot.y + f.height - 80 * s, 0);
        if (!holds(selectedSlot))
            setSelectedSlot(0);
    }
    if (left.type != 0) {
        // With an empty right hand the left one's icon moves into its place.
        const float gap = right.type != 0 ? float(truncateToInt32(100 * s)) : 0;
        drawHand(left, f.pivot.x + f.width - 60 * s - gap, f.pivot.y + f.height - 80 * s, 1);
        if (!holds(selectedSlot))
            setSelectedSlot(1);
    }
}

// Kept apart from drawing the icons, so pointing works without a renderer and is known before the
// weapon is drawn.
void VoxelWidget::pointAtMaterials(const VoxelScreenFrame& f)
{
    for (size_t i = 0; i < materials.size(); ++i) {
        const quoral::Vector2f corner = cellCorner(f.pivot, i);
        if (f.mouse.x >= corner.x && f.mouse.x < corner.x + 40 && f.mouse.y >= corner.y && f.mouse.y < corner.y + 40) {
            hoveredMaterial = int32_t(i);
            hoveredMaterialItem = materials[i].item;
        }
    }
}

// The weapon's model, the voxel under the mouse, the block about to be set
// (the chosen material's or the one being moved) and the upgrade blocks,
// the pointed one glowing.
void VoxelWidget::drawWeapon(const VoxelScreenFrame& f, const Item& weapon)
{
    SpriteManager* sprites = game->world->spriteManager;
    Sprite* model = sprites ? sprites->getItemSprite(weapon) : nullptr;
    const int32_t largest = model ? std::max({model->getSizeX(), model->getSizeY(), model->getSizeZ()}) : 0;
    // An empty model has no size to fit: it is drawn as none.
    if (!model || largest <= 0)
        return;
    const ModelView v = modelView(f, *model, largest, rotationX, rotationY, rotationZ);
    const quoral::Vector3f& a = v.rayStart;
    const quoral::Vector3f& d = v.rayDirection;
    VoxelGrid grid{model->getSizeX(), model->getSizeY(), model->getSizeZ(), [model](int32_t x, int32_t y, int32_t z) {
                       const uint8_t* rgb = model->voxelAt(x, y, z);
                       return rgb && !isSpecialVoxelColour(rgb, false);
                   }};
    // The block being moved is passed over, so the ray reaches what lies behind it and the block
    // can be set down at its old place again.
    const VoxelRayResult ray = walkVoxelRay(grid, weapon, movingBlock ? &movingPosition : nullptr, a, d);
    hoveredVoxel = ray.cell;
    voxelHovered = ray.hit;

    Sprite* block = sprites->getSprite(blockModelSlot);
    if (f.renderer)
        f.renderer->drawSpriteWithMatrices(model, v.model, v.view, v.projection, plainWhite);
    const bool selected = selectedMaterial >= 0 && size_t(selectedMaterial) < materials.size();
    if (hoveredMaterial < 0 && (movingBlock || selected)) {
        // With no voxel under the mouse, the block floats along the ray, 100 voxels from its
        // start.
        quoral::Vector3f at(a.x + d.x * 100, a.y + d.y * 100, a.z + d.z * 100);
        if (voxelHovered) {
            // Changes the field that the next click reads. A hit at (5, 3, 2) entered while moving
            // up x has the face (-1, 0, 0), so the block is shown and later set at (4, 3, 2).
            for (size_t i = 0; i < 3; ++i)
                hoveredVoxel[i] += ray.face[i];
            at = quoral::Vector3f(float(hoveredVoxel[0]), float(hoveredVoxel[1]), float(hoveredVoxel[2]));
        }
        quoral::Matrix G = v.model;
        G.translate(at.x, at.y, at.z);
        const int32_t material =
            movingBlock ? movingMaterial : int32_t(materials[size_t(selectedMaterial)].item.material);
        if (f.renderer && block)
            f.renderer->drawSpriteWithMatrices(block, G, v.view, v.projection, materialColor(material, plainWhite, 0));
    }
    for (int i = 0; i < weapon.validUpgradeCount(); ++i) {
        const ItemUpgrade& entry = weapon.upgrades[i];
        // The moving block is drawn at the mouse above, so its old place is left empty.
        if (movingBlock && sameCell(entry, movingPosition))
            continue;
        quoral::Matrix B = v.model;
        B.translate(float(entry.x), float(entry.y), float(entry.z));
        quoral::Vector4f base = plainWhite;
        if (voxelHovered && sameCell(entry, hoveredVoxel)) {
            // Grows the block about its own middle: its sides go from 0 and 1 to -0.05 and 1.05.
            // Without the two shifts it would grow away from one corner.
            B.translate(0.5f, 0.5f, 0.5f);
            B.scale(1.1f, 1.1f, 1.1f);
            B.translate(-0.5f, -0.5f, -0.5f);
            // Swings between 0.8 and 1.2 with the engine's clock.
            const float glow = std::cos(float(f.clock) * 0.01f) * 0.2f + 1;
            base = quoral::Vector4f(glow, glow, glow, glow);
        }
        if (f.renderer && block)
            f.renderer->drawSpriteWithMatrices(block, B, v.view, v.projection, materialColor(entry.material, base, 0));
    }
}

void VoxelWidget::drawMaterialIcons(const VoxelScreenFrame& f)
{
    if (!f.renderer)
        return;
    for (size_t i = 0; i < materials.size(); ++i) {
        const quoral::Vector2f corner = cellCorner(f.pivot, i);
        const bool big = int32_t(i) == hoveredMaterial || int32_t(i) == selectedMaterial;
        // The preview is placed by its middle, half of the 40-wide box from the corner.
        f.renderer->drawItemPreview(&materials[i].item, corner.x + 20, corner.y + 20,
                                    quoral::Vector3f(225, 0, f.spin), big ? 0.15f : 0.1f, 0, true);
    }
}

} // namespace zarn
