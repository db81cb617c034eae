/*
 * Fills the Interface's HUD members from the loaded GUI scene. The steps find named nodes and move
 * them under the HUD root, copy template nodes and wrap the copies in widgets, or make fresh text
 * nodes; the pointers are kept in s.ui, which outlives the set-up. The steps share the SetupScene
 * and lean on each other: the land panel and the speech box need what takeTemplates took out, and
 * the quick buttons need the group that the bars are put in. Many lookups are used without a null
 * test, because loadInterfaceScenes checks the names before the first step runs.
 */
#include "game/game.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "interface/interface.h"
#include "interface/scene_presence.h"
#include "interface/screens/screen_widgets.h"
#include "interface/setup/setup_scene.h"
#include "interface/widgets/chat_widget.h"
#include "interface/widgets/sprite_widget.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

#include <utility>

namespace zarn::interface_setup {

// 4–6: the icon sheet and its tables; only icons that exist are entered,
// so that the aura row never copies a missing one.
void takeIcons(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.iconSheet = s.icons;
    for (const auto& [type, name] : effectIconNames)
        if (quoral::Node* icon = ui.iconSheet->find(name))
            ui.effectIcons[type] = icon;
    // The digit in the name is the array index, so weaponrarity0 goes to entry 0 and weaponrarity5
    // to entry 5. Unlike the effect icons, the result is stored untested, so an entry is null when
    // the lookup gives null.
    for (int32_t r = 0; r < 6; ++r)
        ui.weaponRarityIcons[size_t(r)] =
            ui.iconSheet->find(u"weaponrarity" + std::u16string(1, char16_t(u'0' + r)));
    for (int32_t r = 0; r < 6; ++r)
        ui.armorRarityIcons[size_t(r)] = ui.iconSheet->find(u"armorrarity" + std::u16string(1, char16_t(u'0' + r)));
}

// 10–13: aura bar, combo points, marker icons, life-bar templates.
void takeHudMarks(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.auraBar = s.newNode(ui.hudRoot);
    ui.comboPoints = s.find(u"combopoints");
    ui.comboPoints->setParent(ui.hudRoot);
    // The names run parallel to markerIcons: entry i of one belongs to entry i of the other, and
    // the name table must be at least as long.
    for (size_t i = 0; i < ui.markerIcons.size(); ++i)
        ui.markerIcons[i] = s.find(markerIconNames[i]);
    // The member list and the name list below are paired by position, so a change to one needs the
    // same change in the other. Index 4, for example, puts the node "enemylifebar" into
    // enemyLifeBar.
    quoral::Node** const lifeBarMembers[] = {&ui.enemyLifeBarSmall,   &ui.friendLifeBarSmall, &ui.staticLifeBarSmall,
                                             &ui.neutralLifeBarSmall, &ui.enemyLifeBar,       &ui.friendLifeBar,
                                             &ui.staticLifeBar,       &ui.neutralLifeBar};
    const char16_t* const lifeBarNames[] = {u"enemylifebar:small", u"friendlifebar:small", u"staticlifebar:small",
                                            u"neutrallifebar:small", u"enemylifebar",      u"friendlifebar",
                                            u"staticlifebar",        u"neutrallifebar"};
    for (size_t i = 0; i < 8; ++i) {
        *lifeBarMembers[i] = s.find(lifeBarNames[i]);
        // The life bars are templates, so they are taken out of the scene and are reached through
        // the Interface's members from here on.
        detach(*lifeBarMembers[i]);
    }
}

// The gold and the context item.
void buildGoldAndContextItem(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.goldText = ui.createTextNode(u"100", u"gold", ui.hudRoot, 0, 24, 5);
    ui.contextItemText = ui.createTextNode(u"100", u"contextitem", ui.hudRoot, 0, 24, 5);
}

// 20–21: the visited-lands panel and its arrows.
void buildLandPanel(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.landPanel = ui.createTextNode(u"land", u"recentlands", ui.hudRoot, 0, 16, 3);
    std::vector<quoral::TextShape*> landTexts;
    collectTextShapes(ui.landPanel, landTexts);
    for (quoral::TextShape* text : landTexts) {
        // These fields are written straight into the shape, so the rebuild has to come after them
        // for the new wrapping to take effect.
        text->flags = 0x15;
        text->wrapWidth = 180;
        text->rebuild(true);
    }
    // Copies an arrow template into the panel so that its pivot lands on (x, y). The translation
    // is the wanted point less the pivot: with a pivot of (16, 16), the point (-100, 2) gives a
    // translation of (-116, -14).
    auto placeArrow = [&](quoral::Node* templ, float x, float y) {
        quoral::Node* copy = templ->deepCopy(ui.landPanel);
        quoral::Transformation* t = copy->transformation;
        const quoral::Vector2f pivot = t->pivot.currentValue();
        t->translation.currentValue() = quoral::Vector2f(x - pivot.x, y - pivot.y);
        t->update(true);
        return copy;
    };
    ui.landPanelLeftArrow = placeArrow(s.leftButton, -100, 2);
    ui.landPanelRightArrow = placeArrow(s.rightButton, 100, 2);
    // The calls are bound to the Interface and not to the SetupScene, which is gone once the
    // set-up returns.
    ui.landPanelLeftArrow->connect(u"leftbutton", quoral::eventLeftPress, &ui, &Interface::showNextBiomeCell, true);
    ui.landPanelRightArrow->connect(u"rightbutton", quoral::eventLeftPress, &ui, &Interface::showPreviousBiomeCell,
                                    true);
}

namespace {

// A bar of the GUI scene moved under the parent, and its fill.
quoral::Node* takeBar(SetupScene& s, const char16_t* name, quoral::Node* parent, quoral::Node*& fill)
{
    // The fill is looked up below the bar itself and not in the whole scene, since the health,
    // mana, cast and stamina bars each have a part named "bar". The caller gets the bar as the
    // result and the fill through the reference.
    quoral::Node* bar = s.find(name);
    bar->setParent(parent);
    fill = bar->find(u"bar");
    return bar;
}

} // namespace

// 22–25: bars and HUD texts.
void buildBarsAndHudTexts(SetupScene& s)
{
    Interface& ui = s.ui;
    // Made before the bars, because four of them are moved under it here and buildQuickButtons
    // later hangs its copies there too.
    ui.barGroup = s.newNode(ui.hudRoot);
    ui.playerNameText = ui.createTextNode(u"LV 1", u"playername", ui.hudRoot, 0, 24, 5);
    // The name text, the level info and the experience bar start hidden; other code has to show
    // them.
    ui.playerNameText->setVisible(false);
    ui.levelInfo = s.find(u"levelinfo");
    ui.levelInfo->setParent(ui.hudRoot);
    ui.levelInfo->setVisible(false);
    ui.levelInfoBar = ui.levelInfo->find(u"xpbar");
    ui.healthBar = takeBar(s, u"hpbar", ui.barGroup, ui.healthBarFill);
    ui.manaBar = takeBar(s, u"mpbar", ui.barGroup, ui.manaBarFill);
    // The charge bar is a part of the mana bar, so it moved along with it and needs no parent of
    // its own.
    ui.chargeBar = ui.manaBar->find(u"chargebar");
    ui.experienceBar = s.find(u"experiencebar");
    ui.experienceBar->setParent(ui.hudRoot);
    ui.experienceBar->setVisible(false);
    ui.castBar = takeBar(s, u"castbar", ui.barGroup, ui.castBarFill);
    ui.staminaBar = takeBar(s, u"staminabar", ui.barGroup, ui.staminaBarFill);
    // The three info texts carry the same node name, so they are told apart by these members and
    // not by a lookup.
    ui.statusText = ui.createTextNode(u"", u"info", ui.hudRoot, 2, 12, 3);
    ui.largeInfoText = ui.createTextNode(u"", u"info", ui.hudRoot, 2, 28, 6);
    ui.mediumInfoText = ui.createTextNode(u"", u"info", ui.hudRoot, 2, 21, 5);
    ui.locationNode = s.find(u"location");
    ui.locationNode->setParent(ui.hudRoot);
    // The flag is added with an or, so that the flags the node brought from its scene stay set.
    ui.locationNode->flags |= quoral::nodeFlagUnpickable;
}

// The quick buttons.
void buildQuickButtons(SetupScene& s)
{
    Interface& ui = s.ui;
    quoral::Node* quickTemplate = s.find(u"quickbutton");
    for (size_t k = 0; k < 4; ++k) {
        quoral::Node* copy = quickTemplate->deepCopy(ui.barGroup);
        // The cooldown, the disabled mark and the sprite are looked up inside the copy, so each
        // button drives its own parts. Entry k of quickButtons matches sprite k only if the list
        // is empty when this step starts.
        ui.quickButtons.push_back({copy, copy->find(u"cooldown"), copy->find(u"disabled")});
        ui.quickSlotSprites[k] = new SpriteWidget(s.game, s.renderer, copy->find(u"sprite"));
    }
}

// 27–29: mission tag, speech box, crosshairs and target marks.
void buildMarksAndSpeech(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.missionTag = s.find(u"missiontag-white");
    ui.missionTag->setParent(ui.hudRoot);
    ui.missionTag->setVisible(false);
    quoral::Node* speechNext = s.find(u"speech-next");
    quoral::Node* speechEnd = s.find(u"speech-end");
    // screenNode clones the black panel template, so this step has to run after takeTemplates has
    // set it.
    ui.speechWidget = new SpeechWidget(s.game, s.screenNode(ui.hudRoot), speechNext, speechEnd);
    setSize(ui.speechWidget->node, 320, 180);
    ui.crosshair = s.find(u"crosshair");
    ui.crosshair->setParent(ui.hudRoot);
    ui.zoomCrosshair = s.find(u"zoomcrosshair");
    ui.zoomCrosshair->setParent(ui.hudRoot);
    // Each pair holds the address of an Interface member and the name of its node, so one loop
    // body fills, moves and hides the three marks. The crosshairs above keep the visibility they
    // have in the scene.
    for (auto [member, name] : {std::pair{&ui.lockedTarget, u"lockedtarget"},
                                std::pair{&ui.highlightedTarget, u"highlightedtarget"},
                                std::pair{&ui.selector, u"selector"}}) {
        *member = s.find(name);
        (*member)->setParent(ui.hudRoot);
        (*member)->setVisible(false);
    }
}

// The equipment slots, the right-hand box for even slots.
void buildEquipmentSlots(SetupScene& s)
{
    Interface& ui = s.ui;
    // The position in this table is the slot index used for equipmentSlots. A slot inserted in the
    // middle would shift the labels after it and swap their left and right boxes.
    static const char16_t* const slotLabels[10] = {u"Left\nWeapon", u"Right\nWeapon", u"Left Ring", u"Right Ring",
                                                   u"Neck",         u"Shoulder",      u"Chest",     u"Hands",
                                                   u"Feet",         u"Pet"};
    quoral::Node* boxLeft = s.find(u"equipmentboxleft");
    quoral::Node* boxRight = s.find(u"equipmentboxright");
    for (size_t i = 0; i < 10; ++i)
        ui.equipmentSlots.push_back(
            new SpriteWidget(s.game, s.renderer, (i % 2 == 0 ? boxRight : boxLeft)->deepCopy(ui.hudRoot)));
    // Indexing from zero relies on the slot list having been empty before the loop above. The
    // label goes to the node named "info" within each box.
    for (size_t i = 0; i < 10; ++i)
        ui.equipmentSlots[i]->node->setText(u"info", slotLabels[i], true);
}

// The chat box and the tooltip.
void buildChatAndTooltip(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.chatWidget = new ChatWidget(&s.engine, s.newNode(ui.hudRoot));
    setSize(ui.chatWidget->node, 400, 250);
    quoral::Node* preview = s.find(u"preview");
    // The tooltip hangs under the engine's root and not under the HUD root. Its position is not
    // set here; updatePreviewWidget places it whenever it is shown.
    preview->setParent(s.root);
    ui.previewWidget = new PreviewWidget(s.game, preview);
    setSize(preview, 300, 300);
}

// The menu bar.
void buildMenuBar(SetupScene& s)
{
    Interface& ui = s.ui;
    // An icon name with the Interface method that a click on its button calls.
    struct MenuEntry {
        const char16_t* icon;
        void (Interface::*toggle)();
    };
    static const MenuEntry menu[6] = {
        {u"crafting-menu", &Interface::toggleCrafting},       {u"inventory-menu", &Interface::toggleInventory},
        {u"worldmap-menu", &Interface::toggleWorldMap},       {u"system-menu", &Interface::toggleSystemMenu},
        {u"multiplayer-menu", &Interface::toggleMultiplayer}, {u"help-menu", &Interface::toggleHelp},
    };
    quoral::Node* menuTemplate = s.find(u"menubutton");
    for (const MenuEntry& entry : menu) {
        quoral::Node* copy = menuTemplate->deepCopy(ui.hudRoot);
        // Buttons are stored in table order, so an index into menuButtons is also an index into
        // the table.
        ui.menuButtons.push_back(copy);
        ui.attachIcon(copy, u"background", entry.icon);
        // A copy without a widget still gets its icon and its place in the list, but no click is
        // bound to it.
        if (copy->widget)
            copy->widget->connect(quoral::eventLeftPress, &ui, entry.toggle, true, true);
    }
}

} // namespace zarn::interface_setup
