/*
 * Places the interface's parts for a window size and builds the icon tabs of the crafting screen.
 * A relayout first sets the scale on the engine's root, then anchors each part to a corner, an
 * edge or the middle of the window with a fixed offset, reading sizes where a part must be centred
 * or stand beside another. Parts that do not exist pass through the helpers as null and are
 * skipped. The order matters for the chat box, whose width depends on the equipment slots already
 * placed. Tabs are copies of one template, each given an icon fitted to its background.
 */
#include "interface/interface.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "interface/widgets/sprite_widget.h"
#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"
#include "world/world.h"

#include <algorithm>
#include <vector>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace hud_layout {

using quoral::Vector2f;

// This and placedNode() go opposite ways between a widget and its node. Both pass null on, so the
// layout can name parts that were not created.
quoral::Widget* widgetOf(quoral::Node* node)
{
    return node ? node->widget : nullptr;
}

quoral::Node* placedNode(quoral::Widget* widget)
{
    return widget ? widget->node : nullptr;
}

Vector2f sizeOf(quoral::Widget* widget)
{
    // A missing widget counts as having no extent, so whatever is placed beside it moves up to the
    // anchor instead of failing.
    return widget ? widget->getSize() : Vector2f(0, 0);
}

Vector2f absoluteSizeOf(quoral::Widget* widget)
{
    return widget ? widget->getAbsoluteSize() : Vector2f(0, 0);
}

// The first pair is the anchor in the window, the second a shift away from it: (halfW, H) with (0,
// -50) is 50 above the middle of the lower edge. fitChatBesideSlots() reckons the shift as scaled
// by the GUI scale and the anchor as pixels.
void place(quoral::Node* node, float x, float y, float offsetX, float offsetY)
{
    if (node)
        node->setPosition(Vector2f(x, y), Vector2f(offsetX, offsetY));
}

Vector2f centre(const Vector2f& lower, const Vector2f& upper)
{
    return Vector2f((lower.x + upper.x) * 0.5f, (lower.y + upper.y) * 0.5f);
}

// The visited-lands panel's title stands right below the ultimate skill's
// button, where the button's caption would go: that caption goes over the
// button instead.
void captionAbove(quoral::Node* button)
{
    quoral::Node* caption = button ? button->find(u"info") : nullptr;
    if (!caption || !caption->transformation || !button->widget)
        return;
    quoral::Transformation& t = *caption->transformation;
    // Taking the pivot off puts the pivot point itself at the middle of the button, 6 above its
    // top. A button 40 wide and a pivot of (5, 3) give a translation of (15, -9).
    const Vector2f pivot = t.pivot.currentValue();
    t.translation.currentValue() = Vector2f(button->widget->getWidth() * 0.5f - pivot.x, -6.0f - pivot.y);
    t.update(true);
}

// The chat box is 400 units wide in the window's lower right corner; in a
// window narrower than about 1,400 pixels that reaches over the right-hand
// column of equipment slots and their labels (at 1280 × 720 its rows cover
// the Shoulder slot), which stand there while the inventory is open. There
// the box is made narrower, to start 20 units right of the slots it would
// meet; it never goes below half its width.
void fitChatBesideSlots(quoral::Widget& chat, const std::vector<SpriteWidget*>& slots, float W, float H, float scale)
{
    constexpr float fullWidth = 400, margin = 20;
    const float height = chat.getSize().y;
    // These edges must agree with the 20 unit offset at which relayout() places the chat box.
    const float top = H - height - margin * scale, bottom = H - margin * scale;
    float right = 0; // the slots' right edge where the box's rows would be, pixels
    for (SpriteWidget* slot : slots) {
        Vector2f lower, upper;
        // Only slots sharing rows with the box count; one that merely touches its edge does not.
        // The bounds are those of the slots' present places, so the slots must be placed first.
        if (slot && slot->node && slot->node->getBounds(lower, upper) && lower.y < bottom && upper.y > top)
            right = std::max(right, upper.x);
    }
    // At scale 1 in a window 1280 wide, slots ending at 900 leave 380 - 40 = 340 units; slots
    // ending at 1100 leave 140, raised to 200. With no slot in the way right is 0 and the box gets
    // its full 400.
    const float room = (W - right) / scale - 2 * margin;
    chat.setSizeXY(std::clamp(room, fullWidth / 2, fullWidth), height, true);
}

} // namespace hud_layout

using namespace hud_layout;

void Interface::relayout(int32_t width, int32_t height)
{
    if (!hudRoot)
        return;
    quoral::Engine& engine = *hudRoot->engine;
    if (engine.root && engine.root->transformation) {
        quoral::Transformation& t = *engine.root->transformation;
        // Reset before scaling, since scaling on top of the old matrix would multiply the GUI
        // scale in again at each relayout.
        t.deformation.currentValue().setIdentity();
        t.deformation.currentValue().scaleXY(guiScale, guiScale);
        t.update(true);
    }
    const float W = float(width);
    const float H = float(height);
    // Halved as integers, so an odd window still gives whole-pixel anchors: 1365 gives 682.
    const float halfW = float(width / 2);
    const float halfH = float(height / 2);
    const float thirdH = float(height / 3);

    const Vector2f start = sizeOf(startMenuWidget ? static_cast<quoral::Widget*>(startMenuWidget)
                                                  : widgetOf(startMenuNode));
    // The menu's middle lands at 0.8 of the height: with H = 720 and a menu 100 high, y is (1152 -
    // 100) / 2 = 526 and the middle 576.
    place(startMenuNode, (W - start.x) * 0.5f, (1.6f * H - start.y) * 0.5f, 0, 0);
    place(backButton, 0, 0, 20, 20);
    if (quoral::Widget* toggle = widgetOf(worldListToggleButton))
        place(worldListToggleButton, W, 0, -toggle->getLocalWidth() - 20, 20);
    else
        place(worldListToggleButton, W, 0, -20, 20);
    for (quoral::Widget* screen : {static_cast<quoral::Widget*>(optionsWidget),
                                   static_cast<quoral::Widget*>(controlsWidget),
                                   static_cast<quoral::Widget*>(systemWidget)}) {
        const Vector2f a = absoluteSizeOf(screen);
        place(placedNode(screen), (W - a.x) * 0.5f, (H - a.y) * 0.5f, 0, 0);
    }
    for (quoral::Widget* box :
         {static_cast<quoral::Widget*>(speechWidget), static_cast<quoral::Widget*>(questionWidget)}) {
        // The box's height is part of the offset, which keeps its lower edge 150 above the
        // window's however many answers make it grow.
        const Vector2f a = absoluteSizeOf(box);
        place(placedNode(box), (W - a.x) * 0.5f, H, 0, -150 - sizeOf(box).y);
    }
    place(characterNameLabel, halfW, H, 0, -50);
    const Vector2f createCharacter = sizeOf(widgetOf(createCharacterButton));
    place(createCharacterButton, W - createCharacter.x, H - createCharacter.y, -20, -20);
    place(characterStylePanel, 0, H - sizeOf(widgetOf(characterStylePanel)).y, 20, -20);
    place(worldNameLabel, halfW, H, 0, -50);
    place(worldSeedLabel, halfW, H, 0, -100);
    const Vector2f createWorld = sizeOf(widgetOf(createWorldButton));
    place(createWorldButton, W - createWorld.x, H - createWorld.y, -20, -20);
    place(waitText, halfW, halfH, 0, 0);
    place(landPanel, 0, H, 150, -50);
    // The three buttons are tested one by one because the list may hold fewer.
    if (quickButtons.size() > 2) {
        place(quickButtons[2].button, 0, H, 90, -110);
        captionAbove(quickButtons[2].button);
    }
    if (!quickButtons.empty())
        place(quickButtons[0].button, 0, H, 30, -80);
    if (quickButtons.size() > 1)
        place(quickButtons[1].button, halfW, H, -23, -150);
    place(healthBar, halfW, H, -181, -50);
    place(manaBar, halfW, H, 8, -50);
    place(goldText, 0, 0, 85, 60);
    place(contextItemText, 0, 0, 255, 60);
    place(levelInfo, 0, 0, 140, 30);
    place(experienceBar, W, 0, -315, 35);
    place(placedNode(characterWidget), 0, 0, 20, 170);
    place(placedNode(multiplayerWidget), 0, 0, 20, 150);
    place(placedNode(helpWidget), 0, H, 20, -250);
    place(statusText, W, 0, -120, 20);
    place(largeInfoText, W, 0, -120, 60);
    place(mediumInfoText, W, 0, -120, 100);
    place(locationNode, halfW, thirdH, 0, 0);
    place(crosshair, halfW, halfH, 0, 0);
    place(zoomCrosshair, halfW, halfH, 0, 0);
    place(selector, halfW, halfH, 0, -200);
    place(castBar, halfW, H, 0, -200);
    place(staminaBar, halfW, H, 0, -180);
    place(comboPoints, halfW, halfH, 100, 0);
    place(missionTag, halfW, H, 0, -300);

    // The inventory is the reference for the screens around it: crafting and formula details end
    // 10 left of it, vendor, enchanting and adaption start 10 right of it. A change of its size
    // therefore moves them all at the next relayout.
    const Vector2f inventory = sizeOf(inventoryWidget);
    const float iw = inventory.x;
    const float ih = inventory.y;
    place(placedNode(inventoryWidget), halfW - iw * 0.5f, halfH - ih, 0, -50);
    place(placedNode(craftingWidget), halfW - iw * 0.5f - sizeOf(craftingWidget).x, halfH - ih, -10, -50);
    place(placedNode(formulaDetailsWidget), halfW - iw * 0.5f - sizeOf(formulaDetailsWidget).x, halfH, -10, -40);
    place(placedNode(vendorWidget), halfW + iw * 0.5f, halfH - ih, 10, -50);
    place(placedNode(voxelWidget), halfW - sizeOf(voxelWidget).x * 0.5f, halfH - ih, 0, -50);
    place(placedNode(enchantWidget), halfW + iw * 0.5f, halfH - ih, 10, -50);
    place(placedNode(adaptionWidget), halfW + iw * 0.5f, halfH - ih, 10, -50);
    // Even slots go to the left column and odd ones to the right, two to a row. Slot 5 is in row 2
    // on the right, at 56 * 2 - 40 = 72 below the middle.
    for (size_t i = 0; i < equipmentSlots.size(); ++i)
        place(placedNode(equipmentSlots[i]), halfW, halfH, i % 2 == 0 ? -200.0f : 200.0f, 56.0f * float(i / 2) - 40);
    // Has to stand between the placing of the slots, which it measures, and the reading of the
    // chat's size below, which it changes.
    if (chatWidget)
        fitChatBesideSlots(*chatWidget, equipmentSlots, W, H, guiScale);
    const Vector2f chat = sizeOf(chatWidget);
    place(placedNode(chatWidget), W - chat.x, H - chat.y, -20, -20);
    const int32_t n = int32_t(menuButtons.size());
    // Spreads the buttons 60 apart evenly about the middle: four stand at -90, -30, 30 and 90,
    // three at -60, 0 and 60.
    for (int32_t i = 0; i < n; ++i)
        place(menuButtons[size_t(i)], halfW, H, float((2 * i - n + 1) * 30), -200);
}

void Interface::attachIcon(quoral::Node* parent, const std::u16string& childName, const std::u16string& iconName)
{
    quoral::Node* child = parent ? parent->find(childName) : nullptr;
    quoral::Node* icon = iconSheet ? iconSheet->find(iconName) : nullptr;
    if (!child || !icon)
        return;
    quoral::Engine& engine = *child->engine;
    // Removing the old icon first lets a repeated call replace it instead of stacking a second
    // one. The loop runs over a copy of the list because destroying a child changes the original.
    for (quoral::Node* old : std::vector<quoral::Node*>(child->children))
        if (old->name == u"icon")
            engine.destroyNode(old);

    Vector2f boxLower, boxUpper;
    child->getBounds(boxLower, boxUpper);

    // The copy needs a transformation of its own: the pivot, the move and the stretch below are
    // meant for this tab, not for the icon on the sheet.
    quoral::Node* copy = icon->clone(child);
    copy->makeTransformationUnique();
    copy->name = u"icon";
    quoral::Transformation& t = *copy->transformation;

    // Turned and scaled about its own middle.
    const Vector2f middle = centre(copy->getBoundsMin(0), copy->getBoundsMax(0));
    // The middle is measured after the transformation, while the pivot is held before it, hence
    // the inverse matrix.
    t.pivot.currentValue() = quoral::mapPoint(t.inverseMatrix, middle);
    t.update(true);

    Vector2f iconLower, iconUpper;
    copy->getBounds(iconLower, iconUpper);
    // The centres are brought together before the stretch; as the pivot is the icon's middle, the
    // stretch then leaves them together.
    const Vector2f want = centre(boxLower, boxUpper);
    const Vector2f have = centre(iconLower, iconUpper);
    // The move is made in the space the translation lives in, the child's.
    const Vector2f move =
        quoral::mapVector(child->getInverseWorldMatrix(), Vector2f(want.x - have.x, want.y - have.y));
    Vector2f& translation = t.translation.currentValue();
    translation = Vector2f(translation.x + move.x, translation.y + move.y);
    t.update(true);

    // An icon without extent (an empty one) has nothing to stretch.
    const float iconWidth = iconUpper.x - iconLower.x;
    const float iconHeight = iconUpper.y - iconLower.y;
    if (iconWidth == 0 || iconHeight == 0)
        return;
    // The axes are scaled separately, so the icon fills the box even if its proportions change: a
    // 20 by 10 icon in a 40 by 40 box is scaled by 2 and 4.
    t.deformation.currentValue().scaleXY((boxUpper.x - boxLower.x) / iconWidth,
                                         (boxUpper.y - boxLower.y) / iconHeight);
    t.update(true);
}

void Interface::buildCraftingTabs()
{
    // Without a player the class is 0, which has no row in the table, so only the shared tabs are
    // built.
    const Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    buildCraftingTabsForClass(player ? player->entity.classId : 0);
}

void Interface::buildCraftingTabsForClass(int32_t classId)
{
    if (!craftingWidget || !tabTemplate)
        return;
    static const char16_t* const classTabs[4][2] = {
        {u"craft-warrior-weapons", u"craft-warrior-armor"},
        {u"craft-ranger-weapons", u"craft-ranger-armor"},
        {u"craft-mage-weapons", u"craft-mage-armor"},
        {u"craft-rogue-weapons", u"craft-rogue-armor"},
    };
    std::vector<const char16_t*> icons;
    // Class 2 takes row 1, the ranger's. The range test guards the table; other classes get the
    // four shared tabs, while classes 1 to 4 get six with their own two in front.
    if (classId >= 1 && classId <= 4)
        icons = {classTabs[classId - 1][0], classTabs[classId - 1][1]};
    for (const char16_t* icon : {u"craft-jewels", u"craft-cooking", u"craft-alchemy", u"craft-ingredients"})
        icons.push_back(icon);
    std::vector<quoral::Node*> tabs;
    for (const char16_t* icon : icons) {
        quoral::Node* tab = tabTemplate->deepCopy(nullptr);
        attachIcon(tab, u"background", icon);
        tabs.push_back(tab);
    }
    craftingWidget->setTabs(tabs);
}

} // namespace zarn
