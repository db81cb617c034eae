/*
 * Draws the identification and upgrade screens and answers which item is shown, what the trade
 * costs and whether the mouse is over a button. Both widgets keep only a place and look the item
 * up anew through game, world and local player, so a gap on that path gives no item, a cost of 0
 * and no active trade button. The lookups feed the cost, the cost feeds the upgrade button test,
 * and render uses all three. resized() positions the item frame, whose absolute rectangle render
 * then reads to centre the model.
 */
#include "interface/screens/inventory/trader_widgets.h"

#include "core/math/float_to_int.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/screens/inventory/screen_nodes.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/models/sprite_manager.h"
#include "render/device/d3d11_renderer.h"
#include "render/renderer/renderer.h"
#include "world/world.h"

#include <algorithm>

namespace zarn {

using namespace screen_nodes;

namespace trader_buttons {

// With width 300 and height 200 this accepts 170 < y < 200 and 0 < x < 150. A point at exactly x =
// 150 belongs to neither button.
bool overLeft(float x, float y, float width, float height)
{
    return y > height - 30 && y < height && x > 0 && x < width / 2;
}

bool overRight(float x, float y, float width, float height)
{
    return y > height - 30 && y < height && x > width / 2 && x < width;
}

} // namespace trader_buttons

// Integer division rounds down, so a price of 7 costs 3; a price of 1 would give 0 and is lifted
// to 1.
int32_t identifyCostOf(int32_t itemPrice) { return std::max(1, itemPrice / 2); }

// With rarity 2 the step is (2 + 1) * 10 = 30, so a modifier of 47 loses 47 % 30 = 17 and becomes
// 30. A modifier already on a multiple stays as it is. The argument is left untouched, which lets
// render() show both items side by side.
Item upgradedItem(const Item& item)
{
    Item copy = item;
    const int32_t step = (int32_t(item.rarity) + 1) * 10;
    copy.modifier -= item.modifier % step;
    return copy;
}

namespace {


const Creature* localPlayer(const Game* game)
{
    return game && game->world ? game->world->localPlayer : nullptr;
}

void textStyle(BaseWidget& w)
{
    w.setTextSize(12);
    w.setOutlineWidth(3);
    w.setOutlineColor({0, 0, 0, 1});
    w.setTextFlags(0);
}

// The first drawText returns the pen position behind the label, and the amount continues from
// there in gold. Text flags and colour stay changed for the caller.
void drawPrice(BaseWidget& w, int32_t price, float height)
{
    w.setTextFlags(0);
    w.setTextColor(white);
    const quoral::Vector2f pen = w.drawText(u"COST: ", 15, float(truncateToInt32(height - 50)));
    w.setTextColor(gold);
    w.drawText(decimalText(price) + u" GOLD ", pen.x, pen.y);
}

// Centres the model on the frame's absolute rectangle, as the renderer is not given the widget's
// local units. The spin angle comes from the engine clock, so the item turns from frame to frame.
void drawModel(Game* game, quoral::Engine* engine, quoral::Node* frame, const Item& item, float scale)
{
    gfx::Renderer* renderer = game ? game->renderer : nullptr;
    if (!renderer || !frame || !frame->widget || !engine)
        return;
    const quoral::Vector2f p = frame->widget->getAbsolutePosition();
    const quoral::Vector2f s = frame->widget->getAbsoluteSize();
    renderer->setRenderMode(0);
    renderer->drawItemPreview(&item, p.x + s.x / 2, p.y + s.y / 2, {225, 0, itemSpinAngle(engine->clock)},
                              scale * 0.06f, 0, true);
    // The renderer has just drawn with its own state; the engine's pipeline must be bound again
    // before more widget text follows.
    engine->bindPipeline();
}

// copyUnder() checks only the source, so the parent is checked here; a screen built without a node
// gets null copies.
quoral::Node* copyWithOwnKeyables(quoral::Node* source, quoral::Node* parent)
{
    return parent ? copyUnder(source, parent) : nullptr;
}

} // namespace

// ---- Identification ------------------------------------------------------------------------

EnchantWidget::EnchantWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game),
      itemFrame(copyWithOwnKeyables(itemFrame, node))
{
    if (engine)
        setFont(interfaceFontName);
}

EnchantWidget::~EnchantWidget() = default;

// The pointer leads into the player's bag and is good only until the inventory changes, so ask
// again instead of storing it.
const Item* EnchantWidget::identifiableItem() const
{
    const Creature* player = localPlayer(game);
    if (!player)
        return nullptr;
    const auto [bag, index] = selectedStack;
    const auto& bags = player->inventory.bags;
    // The signs are tested before the casts to size_t, as -1 would turn into a huge index. The
    // default selection {-1, -1} ends here.
    if (bag < 0 || size_t(bag) >= bags.size() || index < 0 || size_t(index) >= bags[size_t(bag)].size())
        return nullptr;
    const ItemStack& stack = bags[size_t(bag)][size_t(index)];
    return stack.count != 0 && stack.item.type == 15 ? &stack.item : nullptr;
}

int32_t EnchantWidget::identifyCost() const
{
    const Item* item = identifiableItem();
    return item ? identifyCostOf(price(*item)) : 0;
}

bool EnchantWidget::isOverIdentifyButton() const
{
    const quoral::Vector2f m = getLocalMousePosition();
    return hasIdentifiableItem() && trader_buttons::overLeft(m.x, m.y, getLocalWidth(), getLocalHeight());
}

bool EnchantWidget::isOverGoodbyeButton() const
{
    const quoral::Vector2f m = getLocalMousePosition();
    return trader_buttons::overRight(m.x, m.y, getLocalWidth(), getLocalHeight());
}

// The model and tooltip come first and the title, buttons and price last, so the screen's own text
// is drawn over them.
void EnchantWidget::render()
{
    const Item* item = identifiableItem();
    const float w = getLocalWidth(), h = getLocalHeight();
    textStyle(*this);
    if (item)
        drawModel(game, engine, itemFrame, *item, node ? node->getWorldMatrix().m[0] : 1.0f);
    if (item && game) {
        quoral::Vector2f pen;
        game->itemTooltip(pen, this, item, 1, 15, 180, 1.0f, 300, true, true, false, nullptr, nullptr);
        // The tooltip draws through this widget and may leave other text settings behind, so the
        // style is set again.
        textStyle(*this);
    }
    setTextColor(titleColour);
    drawText(u"Identification", 15, 25);
    setTextFlags(1);
    setTextColor(!item ? grey : isOverIdentifyButton() ? cyan : white);
    drawText(u"Identify", w / 3, h - 20);
    if (game)
        game->interface.addScreenPoint(this, truncateToInt32(w / 3), truncateToInt32(h - 20));
    setTextColor(isOverGoodbyeButton() ? cyan : white);
    drawText(u"Goodbye!", 2 * w / 3, h - 20);
    if (game)
        game->interface.addScreenPoint(this, truncateToInt32(2 * w / 3), truncateToInt32(h - 20));
    if (item)
        drawPrice(*this, identifyCost(), h);
}

// A frame 200 wide on a screen 600 wide lands at x = (600 - 200) / 2 = 200.
void EnchantWidget::resized()
{
    if (itemFrame && itemFrame->widget)
        placeNode(itemFrame, (getLocalWidth() - itemFrame->widget->getWidth()) / 2, 50);
}

// ---- Upgrade -------------------------------------------------------------------------------

AdaptionWidget::AdaptionWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame, quoral::Node* arrow)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game),
      itemFrame(copyWithOwnKeyables(itemFrame, node)), arrow(copyWithOwnKeyables(arrow, node))
{
}

AdaptionWidget::~AdaptionWidget() = default;

// Clears the stack, as chooseStack() clears the slot, so that at most one kind of place is chosen.
void AdaptionWidget::chooseSlot(int32_t slot)
{
    itemSlot = slot;
    itemStack = {-1, -1};
}

void AdaptionWidget::chooseStack(std::pair<int32_t, int32_t> stack)
{
    itemSlot = -1;
    itemStack = stack;
}

// A valid slot decides alone: if nothing is worn there the result is null and the bags are not
// consulted. A slot outside the equipment range falls through to the stack.
const Item* AdaptionWidget::item() const
{
    const Creature* player = localPlayer(game);
    if (!player)
        return nullptr;
    if (itemSlot >= 0 && itemSlot < kEquipmentSlotCount) {
        const Item& worn = player->entity.equipment[size_t(itemSlot)];
        return worn.type != 0 ? &worn : nullptr;
    }
    const auto [bag, index] = itemStack;
    const auto& bags = player->inventory.bags;
    if (bag < 0 || size_t(bag) >= bags.size() || index < 0 || size_t(index) >= bags[size_t(bag)].size())
        return nullptr;
    const ItemStack& stack = bags[size_t(bag)][size_t(index)];
    return stack.count != 0 && stack.item.type != 0 ? &stack.item : nullptr;
}

int32_t AdaptionWidget::upgradeCost() const
{
    const Item* it = item();
    return it ? truncateToInt32(float(price(*it))) : 0;
}

// Money equal to the cost is enough. The item and player are tested first, because the cost is 0
// without an item and the money is read through the player.
bool AdaptionWidget::isOverUpgradeButton() const
{
    const Creature* player = localPlayer(game);
    const quoral::Vector2f m = getLocalMousePosition();
    return item() && player && player->inventory.money >= upgradeCost() &&
           trader_buttons::overLeft(m.x, m.y, getLocalWidth(), getLocalHeight());
}

bool AdaptionWidget::isOverGoodbyeButton() const
{
    const quoral::Vector2f m = getLocalMousePosition();
    return trader_buttons::overRight(m.x, m.y, getLocalWidth(), getLocalHeight());
}

void AdaptionWidget::render()
{
    const Item* it = item();
    const float w = getLocalWidth(), h = getLocalHeight();
    if (arrow)
        arrow->setVisible(it != nullptr);
    // A non-null item implies a game, since item() reaches it through the game; the tooltip calls
    // below rely on that.
    if (it) {
        SpriteManager* sprites = game && game->world ? game->world->spriteManager : nullptr;
        if (sprites && sprites->getItemSprite(*it))
            drawModel(game, engine, itemFrame, *it, node ? node->getWorldMatrix().m[0] : 1.0f);
        // The item as it is, and beside it as the upgrade would make it.
        quoral::Vector2f pen;
        game->itemTooltip(pen, this, it, 1, 15, 180, 1.0f, 220, true, true, false, nullptr, nullptr);
        const Item upgraded = upgradedItem(*it);
        game->itemTooltip(pen, this, &upgraded, 1, truncateToInt32(w * 0.5f + 20), 180, 1.0f, 220, true, true,
                          false, nullptr, it);
    }
    // The constructor sets no font, so it is chosen here in each frame, ahead of the title,
    // buttons and price.
    if (engine)
        setFont(interfaceFontName);
    textStyle(*this);
    setTextColor(titleColour);
    drawText(u"Upgrade", 15, 25);
    setTextFlags(1);
    setTextColor(!it ? grey : isOverUpgradeButton() ? cyan : white);
    drawText(u"Upgrade", w / 3, h - 20);
    setTextColor(isOverGoodbyeButton() ? cyan : white);
    drawText(u"Goodbye!", 2 * w / 3, h - 20);
    if (it) {
        const Creature* player = localPlayer(game);
        if (player && player->inventory.money < upgradeCost()) {
            setTextFlags(0);
            setTextColor({1, 0, 0, 1});
            // Sits 20 units above the price line: at height 400 the price is drawn at y = 350 and
            // this at 330.
            drawText(u"Not enough money.", 15, float(truncateToInt32(h - 50) - 20));
        }
        drawPrice(*this, upgradeCost(), h);
    }
}

// Only the frame needs a test here, as its widget's width is read; placeNode() itself ignores a
// null arrow.
void AdaptionWidget::resized()
{
    const float w = getLocalWidth();
    if (itemFrame && itemFrame->widget)
        placeNode(itemFrame, (w - itemFrame->widget->getWidth()) / 2, 50);
    placeNode(arrow, w / 2 - 10, 230);
}

} // namespace zarn
