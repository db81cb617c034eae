/*
 * Keeps the texts and item pictures of the quick slots and copies them to the HUD buttons. Slot 0
 * is the quick item, 1 the use button, 2 the ultimate skill, and 3 is only cleared and written.
 * The texts live in play.slots, so each method changes its own part and writes the whole slot out.
 * refreshSkillSlots empties the quick and use items, so showQuickItemSlot and showUseSlot must
 * come after it for their contents to last. showHudPanels reads the button texts back and belongs
 * after them all.
 */
#include "game/game.h"

#include "core/records/creature.h"
#include "interface/widgets/sprite_widget.h"
#include "quoral/nodes/node.h"
#include "world/world.h"


namespace zarn {

namespace {

constexpr std::array<float, 4> white{1, 1, 1, 1};

quoral::Vector4f colourOf(const std::array<float, 4>& c) { return {c[0], c[1], c[2], c[3]}; }

// The slot's texts into its HUD button, when the HUD has one.
void writeSlot(Interface& gui, size_t index, const SlotTexts& texts)
{
    // A HUD with fewer buttons, or an empty entry, is passed over; the texts still stay in
    // play.slots.
    if (index >= gui.quickButtons.size() || !gui.quickButtons[index].button)
        return;
    quoral::Node* button = gui.quickButtons[index].button;
    button->setText(u"name", texts.name, true);
    button->setTextColor(u"name", colourOf(texts.nameColour), true);
    button->setText(u"count", texts.count, true);
    button->setText(u"info", texts.info, true);
    button->setTextColor(u"info", colourOf(texts.infoColour), true);
}

// The slot is not range-checked: callers pass 0 or 1, and a null sprite is skipped.
void showItem(Interface& gui, size_t slot, const Item& item)
{
    if (SpriteWidget* sprite = gui.quickSlotSprites[slot])
        sprite->item = item;
}

} // namespace

// Sets names only; counts and infos keep what the other methods put there. Needs calling again
// when the bindings or the input device change.
void Game::refreshSlotLabels()
{
    auto& slots = play.slots;
    if (padInUse) {
        // The pad's own button letters, in its colours.
        slots[0].name = u"X";
        slots[0].nameColour = {0.4f, 0.5f, 0.9f, 1};
        slots[1].name = u"A";
        slots[1].nameColour = {0.4f, 0.8f, 0.3f, 1};
        slots[2].name = u"Y";
        slots[2].nameColour = {0.9f, 0.9f, 0.4f, 1};
    } else {
        // The order matches slots 0 to 2, as the loop index serves both arrays.
        const Action actions[] = {ButtonQuickItem, ButtonUse, ButtonUltimateSkill};
        for (size_t i = 0; i < 3; ++i) {
            slots[i].name = keyNames.shortBindingText(bindings[actions[i]]);
            slots[i].nameColour = white;
        }
    }
    const Action menu[] = {ButtonCraftingMenu, ButtonInventory, ButtonWorldMap, ButtonSystemMenu,
                           ButtonMultiplayerMenu};
    for (size_t i = 0; i < 5; ++i)
        play.menuLabels[i] = keyNames.shortBindingText(bindings[menu[i]]);
    // The sixth label is fixed text and does not follow the bindings.
    play.menuLabels[5] = u"F1";
    Interface& gui = interface;
    // Stops at the shorter of the two lists, so a HUD with fewer menu buttons is fine.
    for (size_t i = 0; i < gui.menuButtons.size() && i < play.menuLabels.size(); ++i)
        if (gui.menuButtons[i])
            gui.menuButtons[i]->setAllTexts(play.menuLabels[i]);
    for (size_t i = 0; i < 3; ++i)
        writeSlot(gui, i, slots[i]);
}

// Rebuilds the ultimate skill's slot and resets the rest to empty. Without a local player the
// cleared texts are still written, so nothing stale remains.
void Game::refreshSkillSlots()
{
    auto& slots = play.slots;
    const Creature* player = world->localPlayer;
    slots[2].count.clear();
    slots[2].info.clear();
    if (player) {
        // Zero means the player has no ultimate skill, and the slot stays blank.
        const int32_t ultimate = player->ultimateSkillAction();
        if (ultimate != 0) {
            slots[2].info = speech.generateTagged(speech.skillName(ultimate), u"default", u"");
            const auto cooldown = player->cooldowns.find(ultimate);
            // While cooling down, the time replaces the skill's name. Adding 999 rounds up to
            // whole seconds: 2500 gives 3 s and 1 gives 1 s, so 0 s is not shown for a cooldown
            // still running.
            if (cooldown != player->cooldowns.end() && int32_t(cooldown->second) != 0)
                slots[2].info = decimalText((int64_t(cooldown->second) + 999) / 1000) + u" s";
        }
    }
    slots[3].info.clear();
    play.quickItem = Item{};
    useSlotItem = Item{};
    slots[1].count.clear();
    slots[1].info.clear();
    slots[1].infoColour = white;
    Interface& gui = interface;
    showItem(gui, 0, play.quickItem);
    showItem(gui, 1, useSlotItem);
    // Starts at 1: slot 0's texts are left to showQuickItemSlot, though its picture was emptied
    // above.
    for (size_t i = 1; i < 4; ++i)
        writeSlot(gui, i, slots[i]);
}

// Copies what the use prompt left in useButtonInfo, its colour and useSlotItem into slot 1.
void Game::showUseSlot()
{
    SlotTexts& slot = play.slots[1];
    slot.info = useButtonInfo;
    slot.infoColour = useButtonInfoColour;
    showItem(interface, 1, useSlotItem);
    writeSlot(interface, 1, slot);
}

void Game::showHudPanels()
{
    const bool mapClosed = !interface.worldMapOpen;
    if (interface.barGroup)
        interface.barGroup->setVisible(mapClosed);
    // A button without info text is hidden, so an empty info is how a slot is switched off. The
    // open world map hides them all.
    for (const QuickButton& slot : interface.quickButtons)
        if (slot.button)
            slot.button->setVisible(mapClosed && !slot.button->getText(u"info", true).empty());
}

// The quick item is the usable stack at quickItemIndex, wrapped.
void Game::showQuickItemSlot()
{
    SlotTexts& quick = play.slots[0];
    quick.count.clear();
    quick.info.clear();
    const Creature* player = world->localPlayer;
    const std::vector<std::pair<int32_t, int32_t>> usable = consumableSlots();
    // With no player or nothing usable the texts stay empty, and the picture shows whatever
    // play.quickItem already holds.
    if (player && !usable.empty()) {
        // The index is wrapped on each use because the list may have shrunk since it was chosen.
        const auto [bag, slot] = usable[size_t(wrapQuickItemIndex(quickItemIndex, int32_t(usable.size())))];
        const ItemStack& stack = player->inventory.bag(bag)[size_t(slot)];
        play.quickItem = stack.item;
        // A count is shown only for stackable types; others keep the cleared text.
        if (Item::isStackable(stack.item.type))
            quick.count = decimalText(stack.count);
        quick.info = speech.generateTagged(speech.itemTypeName(stack.item.type, stack.item.subtype), u"default", u"");
    }
    showItem(interface, 0, play.quickItem);
    writeSlot(interface, 0, quick);
}

} // namespace zarn
