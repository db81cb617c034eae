/*
 * Shows one crafting formula: its product, the ingredients with held and needed counts, the
 * station it requires, and the craft button with its progress bar. Render gathers everything that
 * is lacking into one flag while it draws, and that flag decides the button's colour and whether
 * it is armed. The stations are looked for in the world round the player on each frame, so walking
 * up to one changes the panel at once. The box layout is computed by small functions apart from
 * the drawing, while resized and setProgress place the button and the bar.
 */
#include "interface/screens/inventory/formula_details_widget.h"

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/math/world_position.h"
#include "core/records/creature.h"
#include "core/records/zone_records.h"
#include "core/rules/item_rules.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/screens/inventory/screen_nodes.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/models/sprite_manager.h"
#include "render/device/d3d11_renderer.h"
#include "render/renderer/renderer.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>

namespace zarn {

using namespace screen_nodes;

namespace recipe_layout {

int32_t columns(float panelWidth)
{
    // The count follows the spacing the boxes are drawn at, so that no box
    // is drawn past the panel's edge; a narrow panel still has one column.
    return std::max(1, truncateToInt32((panelWidth - 10.0f) / float(boxSpacing)));
}

// Boxes fill a row from left to right, and rows go down in steps of 45: the first starts at 120
// above the panel's lower edge, the second at 75. The number of columns must be at least 1, as
// columns ensures, because it is divided by.
std::pair<float, float> boxCorner(int32_t index, int32_t columns, float panelHeight)
{
    return {float((index % columns) * boxSpacing + 20), panelHeight - 130.0f + float((index / columns) * 45 + 10)};
}

// The full bar ends 8 short of the bar's width. A bar of 208 with a fill 100 wide, at a progress
// of 0.5, gives 200 * 0.5 / 100 = 1. Progress below 0 counts as 0.
float fillScale(float barWidth, float fillWidth, float progress)
{
    // Written as a negation so that an undefined width is caught along with 0 and negative ones.
    if (!(fillWidth > 0))
        return 0;
    return (barWidth - 8.0f) * std::max(progress, 0.0f) / fillWidth;
}

} // namespace recipe_layout

namespace {

double blocksApart(int64_t a, int64_t b)
{
    // Subtracted as unsigned numbers, where wrapping is defined, and only then made a double.
    // Converting first would lose the small differences between far-out coordinates.
    return fixedToDouble(int64_t(uint64_t(a) - uint64_t(b)));
}

// Near means less than 4 blocks in a straight line, height included: offsets of 3, 2 and 1 give
// 14, below 16, while 3, 2 and 2 give 17 and are too far.
bool objectNear(const World& world, const Creature& player, uint32_t kind)
{
    const WorldPosition& p = player.entity.position;
    const int32_t bx = fixedCoordinateToBlock(p.x), by = fixedCoordinateToBlock(p.y);
    // Covers the zones within 10 blocks to each side, so a station across a zone border is found
    // too. The margin must not fall below the distance tested further down.
    for (int32_t zx = blockToZone(bx - 10); zx <= blockToZone(bx + 10); ++zx)
        for (int32_t zy = blockToZone(by - 10); zy <= blockToZone(by + 10); ++zy) {
            const Zone* zone = world.findZone(zx, zy);
            // A zone that is not there is passed over and counts as having no station.
            if (!zone)
                continue;
            for (const ZoneObject& object : zone->objects) {
                if (object.kind != kind)
                    continue;
                const double dx = blocksApart(object.position.x, p.x), dy = blocksApart(object.position.y, p.y),
                             dz = blocksApart(object.position.z, p.z);
                if (dx * dx + dy * dy + dz * dz < 16.0)
                    return true;
            }
        }
    return false;
}

// A creature of this race serves as a campfire up to 5 blocks away, one more than the objects are
// given.
bool campfireCreatureNear(const World& world, const Creature& player)
{
    for (const auto& creature : world.creatures) {
        if (creature->entity.race != 185)
            continue;
        const double dx = blocksApart(creature->entity.position.x, player.entity.position.x),
                     dy = blocksApart(creature->entity.position.y, player.entity.position.y),
                     dz = blocksApart(creature->entity.position.z, player.entity.position.z);
        if (dx * dx + dy * dy + dz * dz < 25.0)
            return true;
    }
    return false;
}

} // namespace

// An empty text means that nothing is lacking, which also holds for station numbers without a case
// here. Render treats any other text as a reason not to craft.
std::u16string missingStationText(const World& world, const Creature& player, int32_t station)
{
    struct ObjectStation {
        uint32_t kind;
        const char16_t* text;
    };
    // Ordered by station number, starting at 3: station 5 takes the entry at index 2, the spinning
    // wheel. A new entry must keep this order and widen the range tested below.
    static const ObjectStation objects[] = {{98, u"Requires Furnace"},       {99, u"Requires Anvil"},
                                            {100, u"Requires Spinning Wheel"}, {101, u"Requires Loom"},
                                            {102, u"Requires Saw"},           {103, u"Requires Workbench"}};
    if (station == 1) {
        const WorldPosition& p = player.entity.position;
        // Half the body's height below the creature's position, and a further 0.1 block down, so
        // that the block under the feet is read and not the one they are in.
        const int64_t feet = p.z - fixedFromFloat(player.bodySize()[2] * 0.5f) - fixedFromDouble(0.1);
        const bool inWater = (player.entity.physicsFlags & 2) != 0;
        const Block below = world.getBlockAt(fixedCoordinateToBlock(p.x), fixedCoordinateToBlock(p.y),
                                             fixedCoordinateToBlock(feet));
        // Standing on a block of type 3 is enough; the player need not be in the water.
        return inWater || below.type == 3 ? u"" : u"Requires water";
    }
    if (station >= 3 && station <= 8) {
        const ObjectStation& s = objects[station - 3];
        return objectNear(world, player, s.kind) ? u"" : s.text;
    }
    if (station == 9)
        return objectNear(world, player, 83) || campfireCreatureNear(world, player) ? u"" : u"Requires Campfire";
    return u"";
}

int32_t heldCount(const Creature& player, const Item& item)
{
    // The sum is kept in 64 bits and clamped on return, so it cannot wrap round into a wrong
    // count.
    int64_t have = 0;
    for (const ItemBag& bag : player.inventory.bags)
        for (const ItemStack& stack : bag)
            if (stack.count != 0 && stack.item.equals(item))
                have += stack.count;
    return int32_t(std::clamp<int64_t>(have, INT32_MIN, INT32_MAX));
}

FormulaDetailsWidget::FormulaDetailsWidget(Game* game, quoral::Node* node, quoral::Node* itemShadow,
                                           quoral::Node* craftButton, quoral::Node* craftBar)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game), itemShadow(itemShadow),
      craftButton(craftButton), craftBar(craftBar)
{
    // The parts become children of this panel's node, so they move along with it. Each of them may
    // be null, which is why later uses check them again.
    for (quoral::Node* part : {craftButton, craftBar, itemShadow})
        if (part && node)
            part->setParent(node);
    craftBarFill = craftBar ? craftBar->find(u"bar") : nullptr;
    if (engine)
        setFont(interfaceFontName);
}

FormulaDetailsWidget::~FormulaDetailsWidget() = default;

void FormulaDetailsWidget::render()
{
    World* world = game ? game->world : nullptr;
    SpriteManager* sprites = world ? world->spriteManager : nullptr;
    // Past this line game and world are known to exist, since the sprites were reached through
    // them. The player may still be null and is checked at each use.
    if (formula.product.type == 0 || !sprites || !sprites->getItemSprite(formula.product) || !engine)
        return;
    const Creature* player = world->localPlayer;
    gfx::Renderer* renderer = game->renderer;
    // Scaled by the length of the last step, so the product turns at the same pace at any frame
    // rate: a step of 16 adds 0.32.
    productRotation.z += 0.02f * float(engine->lastStep);
    hoveredIngredient = -1;
    hoveredItem = Item{};
    const float w = getLocalWidth(), h = getLocalHeight();
    const quoral::Vector2f p = getAbsolutePosition();
    const float s = node ? node->getWorldMatrix().m[0] : 1.0f;
    const quoral::Vector2f local = getLocalMousePosition();
    const quoral::Vector2f mouse = engine->mousePosition;
    float size = 0.1f;
    // This area is in the panel's own units, 120 to a side round the product's middle at a height
    // of 110. The ingredient boxes below are tested in screen units, hence their factor s.
    if (local.x > w / 2 - 60 && local.x < w / 2 + 60 && local.y > 50 && local.y < 170) {
        hoveredItem = formula.product;
        size = 0.15f;
    }
    if (renderer) {
        renderer->setRenderMode(0);
        renderer->drawItemPreview(&formula.product, p.x + getAbsoluteSize().x / 2, p.y + 110 * s, productRotation,
                                  s * size, 0, false);
    }
    const int32_t columns = recipe_layout::columns(getWidth());
    const float spin = itemSpinAngle(engine->clock);
    for (size_t j = 0; j < formula.ingredients.size(); ++j) {
        const auto corner = recipe_layout::boxCorner(int32_t(j), columns, h);
        // Cut to whole pixels once, so that the picture and the area under the mouse agree.
        const float x = float(truncateToInt32(p.x + corner.first * s));
        const float y = float(truncateToInt32(p.y + corner.second * s));
        float ingredientSize = 0.025f;
        if (mouse.x >= x && mouse.x < x + 40 * s && mouse.y >= y && mouse.y < y + 40 * s) {
            hoveredIngredient = int32_t(j);
            hoveredItem = formula.ingredients[j].item;
            ingredientSize = 0.0375f;
        }
        if (renderer)
            renderer->drawItemPreview(&formula.ingredients[j].item, x + 20 * s, y + 20 * s, {225, 0, spin},
                                      s * ingredientSize, 0, true);
        game->interface.screenPoints.push_back({truncateToInt32(x + 20 * s), truncateToInt32(y + 20 * s)});
    }
    engine->bindPipeline();

    setTextSize(12);
    setOutlineWidth(3);
    setOutlineColor({0, 0, 0, 1});
    setTextFlags(0x11);
    setWrapWidth(w - 10);
    setTextColor(player ? nameColor(formula.product, player->entity.currentLand[0], player->entity.currentLand[1])
                        : quoral::Vector4f(1, 1, 1, 1));
    drawText(game->speech.itemName(formula.product), w * 0.5f, 30);

    bool missing = false;
    setTextFlags(1);
    // A second pass, because the text is drawn only after the engine's pipeline is bound again
    // behind the item previews.
    for (size_t j = 0; j < formula.ingredients.size(); ++j) {
        // Without a player nothing counts as held, so a formula that needs any ingredient shows as
        // lacking.
        const int32_t have = player ? heldCount(*player, formula.ingredients[j].item) : 0;
        const int32_t need = formula.ingredients[j].count;
        const bool enough = have >= need;
        missing = missing || !enough;
        setTextColor(enough ? quoral::Vector4f(0, 1, 0, 1) : quoral::Vector4f(1, 1, 1, 1));
        // Has to follow the layout of boxCorner: the same column and row, with the text 45 below
        // the box's upper edge.
        drawText(decimalText(have) + u"/" + decimalText(need), float((int32_t(j) % columns) * 70 + 40),
                 float(truncateToInt32(h - 130 + float((int32_t(j) / columns) * 45 + 55))));
    }
    const std::u16string station = player ? missingStationText(*world, *player, formula.station) : u"";
    if (!station.empty()) {
        missing = true;
        setTextColor({1, 0.25f, 0.25f, 1});
        setTextFlags(0x10);
        drawText(station, 15, h - 40);
    }
    if (craftButton) {
        quoral::Node* frame = craftButton->find(u"frame");
        const bool over = craftButton->widget && craftButton->widget->isMouseOver();
        // Set anew on each drawn frame, and true only while the mouse is over the button and
        // neither an ingredient nor the station is lacking.
        craftArmed = !missing && over;
        setNodeColour(frame, missing ? quoral::Vector4f(1, 1, 1, 1)
                                     : over ? quoral::Vector4f(0, 1, 1, 1) : quoral::Vector4f(0, 1, 0, 1));
        if (craftButton->widget) {
            const quoral::Vector2f bp = craftButton->widget->getAbsolutePosition();
            const quoral::Vector2f bs = craftButton->widget->getAbsoluteSize();
            game->interface.screenPoints.push_back(
                {truncateToInt32(bp.x) + truncateToInt32(bs.x / 2), truncateToInt32(bp.y) + truncateToInt32(bs.y / 2)});
        }
    }
    if (craftBar)
        craftBar->setVisible(game->craftingProgress >= 0);
}

void FormulaDetailsWidget::resized()
{
    const float w = getLocalWidth(), h = getLocalHeight();
    if (itemShadow && itemShadow->widget)
        placeNode(itemShadow, (w - itemShadow->widget->getWidth()) / 2, 120);
    // The bar is laid out beside the button, so without the button there is nothing to measure it
    // by.
    if (!craftButton || !craftButton->widget)
        return;
    const float bw = craftButton->widget->getWidth(), bh = craftButton->widget->getHeight();
    placeNode(craftButton, w - bw - 20, h - bh - 20);
    // Fills the space left of the button and stops 10 before it: in a panel 400 wide with a button
    // of 100, the button starts at 280 and the bar runs from 20 to 270.
    if (craftBar && craftBar->widget)
        craftBar->widget->setGeometry(20, h - bh - 20, w - bw - 50, bh, true);
}

void FormulaDetailsWidget::setProgress(float progress)
{
    if (!craftBarFill || !craftBarFill->transformation)
        return;
    const float barWidth = craftBar && craftBar->widget ? craftBar->widget->getWidth() : 0;
    // A missing fill widget gives a width of 0, for which fillScale returns 0 instead of dividing.
    const float fillWidth = craftBarFill->widget ? craftBarFill->widget->getLocalWidth() : 0;
    quoral::Matrix m;
    m.scaleXY(recipe_layout::fillScale(barWidth, fillWidth, progress), 1);
    // The deformation carries the scale, so the fill keeps its place.
    craftBarFill->transformation->deformation.currentValue() = m;
    // The value was written directly, so the transformation is marked as changed before it is
    // updated.
    craftBarFill->transformation->changed = true;
    craftBarFill->transformation->update(true);
}

} // namespace zarn
