/*
 * Writes the state of the game into the HUD once per frame. The few values needed are first
 * gathered into a frame record, and the HUD is then filled from that record, so it can also be
 * driven without a running game. Screens and cursor are brought into agreement first, then the
 * player's texts, bars, slots and buttons, and last the visibility of crosshairs, HUD and map
 * overlay, which depends on what is open. Without a player the player's parts keep what they last
 * showed. The scene engine is advanced only after all of this.
 */
#include "core/rules/action_ids.h"
#include "interface/hud/hud_frame.h"
#include "interface/interface.h"

#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/creature_stats.h"
#include "core/rules/item_rules.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "interface/widgets/sprite_widget.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"
#include "render/map/world_map.h"
#include "world/world.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace hud_update {

const quoral::Vector4f white(1, 1, 1, 1);
const quoral::Vector4f cyan(0, 1, 1, 1);
const quoral::Vector4f lit(2, 2, 2, 1);
const quoral::Vector4f heldArrow(1, 0, 0.2f, 1);

// While this action runs the climate is not sampled, the status line shows dashes for it and the
// normal crosshair is hidden.
constexpr int32_t flightToPoint = 156;
constexpr uint16_t zoomAimFlag = 0x400;

// The 33 actions that fill the cast bar while they are being cast.
constexpr int32_t castingActions[] = {31,  32,  33,  34,  35,  38,  39,  40,  41,  42,  43,
                                      44,  45,  46,  47,  48,  51,  96,  97,  98,  101, 104,
                                      105, 106, 107, 117, 133, 134, 135, 136, 144, 150, 151};

// Equipment places of the ten slots: left and right hand, the two rings,
// neck, shoulder, chest, hands, feet, pet.
constexpr int equipmentPlaces[10] = {6, 7, 8, 9, 1, 5, 2, 4, 3, 10};

bool shown(const quoral::Node* node)
{
    // A missing node counts as hidden, so the visibility rules below can ask about screens that
    // were never created.
    return node && node->isVisible();
}

void show(quoral::Node* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

quoral::Node* nodeOf(quoral::Widget* widget)
{
    return widget ? widget->node : nullptr;
}

void colour(quoral::Node* node, const quoral::Vector4f& c)
{
    if (node && node->display)
        node->display->fill.currentValue() = c;
}

// The fill's own matrix holds the fraction on x alone.
void scaleBar(quoral::Node* fill, float f)
{
    if (!fill || !fill->transformation)
        return;
    // Set to identity first because the matrix survives from the last frame: scaling by 0.5 twice
    // without it would leave a quarter.
    quoral::Matrix& m = fill->transformation->deformation.currentValue();
    m.setIdentity();
    m.scaleXY(f, 1);
    fill->transformation->update(true);
}

std::u16string widen(const std::string& text)
{
    // Copies char by char, which is right for ASCII only. The callers pass digits and plain
    // labels; the degree sign in the status line is therefore a UTF-16 literal.
    return std::u16string(text.begin(), text.end());
}

std::u16string text(const std::ostringstream& stream)
{
    return widen(stream.str());
}

} // namespace hud_update

using namespace hud_update;

std::u16string formatCompactNumber(int32_t n)
{
    // The digit after the point is cut by integer division: 12345 gives 12 and 345 / 100 = 3, so
    // "12.3K", and 2599999 gives "2.5M". Anything below 10000, negative numbers included, is
    // written in full.
    std::ostringstream s;
    if (n >= 1000000)
        s << n / 1000000 << '.' << (n % 1000000) / 100000 << 'M';
    else if (n < 10000)
        s << n;
    else
        s << n / 1000 << '.' << (n % 1000) / 100 << 'K';
    return text(s);
}

std::u16string formatGroupedNumber(int32_t v)
{
    // In 64 bits: the magnitude of the lowest int32 does not fit in one.
    int64_t m = std::llabs(int64_t(v)) / 20;
    // Catches magnitudes below 20 of either sign, so -15 gives "0" and not "-0".
    if (m == 0)
        return u"0";
    // Each group goes in at the front in place: GCC 12 warns wrongly of
    // overlapping copies when strings are joined with + here.
    std::string digits;
    // Splits off three digits at a time from the right, keeping their leading zeros. For
    // -25000000, m is 1250000: ".000" goes in, then ".250", then the remaining 1 and the sign,
    // giving "-1.250.000".
    while (m >= 1000) {
        const int64_t part = m % 1000;
        const char group[4] = {'.', char('0' + part / 100), char('0' + part / 10 % 10), char('0' + part % 10)};
        digits.insert(0, group, 4);
        m /= 1000;
    }
    digits.insert(0, std::to_string(m));
    if (v < 0)
        digits.insert(0, 1, '-');
    return widen(digits);
}

std::u16string formatNumberPair(int32_t a, int32_t b)
{
    return formatGroupedNumber(a) + u" | " + formatGroupedNumber(b);
}

std::u16string auraInfoText(int32_t type, float value, float r)
{
    std::ostringstream s;
    // Adding half a unit before the integer division does the rounding: 5400000 ms plus 1800000 is
    // 7200000, shown as "2 h". The limits are exclusive, so exactly 60000 ms still reads "60 s".
    if (type == 33 || type == 34)
        s << "x " << int32_t(value);
    else if (r > 3600000.0f)
        s << int32_t(r + 1800000.0f) / 3600000 << " h";
    else if (r > 60000.0f)
        s << int32_t(r + 30000.0f) / 60000 << " m";
    else
        s << int32_t(r + 500.0f) / 1000 << " s";
    return text(s);
}

int32_t statusCoordinate(int64_t fixedPoint)
{
    // 33554432 is 512 blocks of 65536 units. It is taken off before the cut, so the cut toward
    // zero works on the local coordinate.
    return fixedTruncatedToBlock(fixedPoint - 33554432);
}

bool Interface::hudWindowOpen() const
{
    return isAnyWindowOpen();
}

void Interface::update(float elapsedMs)
{
    // With no world or local player the frame keeps its defaults and a null player, and
    // updateHud() still runs for the cursor, the screens and the front end.
    HudFrame frame;
    if (game && game->world && game->world->localPlayer) {
        const Game& g = *game;
        const Creature& player = *g.world->localPlayer;
        frame.player = &player;
        frame.capturingBinding = g.isCapturingBinding();
        frame.padInUse = g.padInUse;
        if (worldMapOpen && g.worldMap) {
            // A picked x of INT_MAX blocks stands for no position; the status line then falls back
            // to the player's own.
            const WorldPosition& p = g.worldMap->pickedPosition;
            if (p.x != fixedFromInt(INT_MAX))
                frame.mapPointedPosition = std::pair{p.x, p.y};
        }
        frame.worldEntered = g.isWantedWorld();
        frame.timeOfDayMs = g.world->worldState.timeOfDay;
        // Where sampling is skipped temperature and humidity stay 0, but they are not shown: the
        // status line is empty before the world is entered and has dashes during the flight.
        if (frame.worldEntered && player.entity.action != flightToPoint) {
            const int32_t x = fixedCoordinateToBlock(player.entity.position.x);
            const int32_t y = fixedCoordinateToBlock(player.entity.position.y);
            BiomeSample biomes;
            g.world->sampleBiomes(x, y, biomes);
            // The place is sampled as well because its kind and weight enter into the temperature.
            PlaceSample place;
            g.world->samplePlace(x, y, place);
            frame.temperature = biomes.temperature(place.kind, place.weight);
            frame.humidity = biomes.humidity();
        }
        frame.mapZoom = g.mapZoom;
        frame.skillName = g.speech.generateTagged(g.speech.skillName(player.entity.action), u"default", u"");
        // The count comes from the frame's array of 23, so the game's array must hold at least
        // that many.
        std::copy_n(g.actionStates.begin(), frame.actionStates.size(), frame.actionStates.begin());
        frame.moveStickX = g.moveStick.x;
    }
    updateHud(frame);
    // The front end's lists glide and their create buttons follow the typed
    // fields; the visited-lands panel follows the map.
    if (quoral::Engine* engine = sceneEngine()) {
        const int32_t width = engine->viewport.z;
        const int32_t height = engine->viewport.w;
        stepSelectionLists(elapsedMs, width, height);
        updateCreateButtons();
        updateLandPanel(height);
    }
    // Comes last because a hidden node is not advanced: updateHud() must have settled visibility,
    // and showCombo() started its sequence, before the animations step.
    if (hudRoot && hudRoot->engine)
        hudRoot->engine->advance(int32_t(elapsedMs));
}

namespace hud_update {

void placeCursor(Interface& ui, const HudFrame& frame, const quoral::Engine& engine, bool windowOpen)
{
    if (!ui.cursorRoot)
        return;
    // While a key is being bound the cursor is hidden even with a window open, and its position is
    // left alone.
    if (frame.capturingBinding) {
        ui.cursorRoot->setVisible(false);
        return;
    }
    ui.cursorRoot->setVisible(windowOpen);
    quoral::Vector2f at = engine.mousePosition;
    // With a pad in use the cursor bobs up to 8 either way, which moves only the drawn cursor and
    // not the engine's mouse position.
    if (frame.padInUse)
        at.y += std::cos(float(engine.clock) * 0.01f) * 8.0f;
    ui.cursorRoot->setPosition(at, quoral::Vector2f(0, 0));
}

// The screens kept consistent with each other.
void keepScreensConsistent(Interface& ui, bool windowOpen)
{
    show(ui.lifeBars, !windowOpen);
    if (!ui.worldMapOpen)
        ui.mapOpenedByObject = false;
    // Hidden anew in each frame, so code that wants the text seen has to show it after this call.
    show(ui.waitText, false);
    if (ui.chatWidget && ui.chatWidget->typing)
        ui.chatWidget->changed = true;
    // The character panel has no state of its own here: it opens and closes with the inventory.
    if (ui.characterWidget && ui.inventoryWidget)
        show(ui.characterWidget->node, shown(ui.inventoryWidget->node));
    // The equipment slots belong to the inventory screen: in play they would
    // stand round the player.
    if (ui.inventoryWidget)
        for (SpriteWidget* slot : ui.equipmentSlots)
            if (slot)
                show(slot->node, shown(ui.inventoryWidget->node));
    show(ui.worldListToggleButton, shown(ui.worldSelectionRoot));
    show(ui.backButton, shown(ui.characterSelectionRoot) || shown(ui.characterCreationRoot) ||
                            shown(ui.worldSelectionRoot) || shown(ui.newWorldRoot));
}

void writePlayerTexts(Interface& ui, const Creature& player)
{
    // Health and mana are cut, not rounded: 99.9 hit points read 99. Mana is a fraction shown out
    // of 100, so 0.5 becomes "50/100".
    const EntityData& e = player.entity;
    const float maxHealth = player.maxHitPoints();
    if (ui.healthBar)
        ui.healthBar->setText(u"text",
                              formatCompactNumber(int32_t(e.health)) + u"/" +
                                  formatCompactNumber(int32_t(maxHealth)),
                              false);
    if (ui.manaBar) {
        std::ostringstream s;
        s << int32_t(e.mana * 100) << "/100";
        ui.manaBar->setText(u"text", text(s), false);
    }
    const int32_t nextLevel = experienceForLevel(e.level);
    // This text receives the level number, not the player's name.
    if (ui.playerNameText)
        ui.playerNameText->setAllTexts(widen(std::to_string(e.level)));
    if (ui.levelInfo)
        ui.levelInfo->setText(u"xp", widen(std::to_string(e.experience) + "/" + std::to_string(nextLevel)), false);
    if (ui.goldText)
        ui.goldText->setAllTexts(widen(std::to_string(player.inventory.money)));
    if (ui.contextItemText) {
        // The count appears from 2 upward; for one item or none the text is emptied, which also
        // clears an older number.
        const int32_t count = player.player ? player.player->nearbyQuestItemCount : 0;
        ui.contextItemText->setAllTexts(count > 1 ? widen(std::to_string(count)) : u"");
    }
}

void scalePlayerBars(Interface& ui, const Creature& player)
{
    const EntityData& e = player.entity;
    const float maxHealth = player.maxHitPoints();
    const int32_t nextLevel = experienceForLevel(e.level);
    show(ui.chargeBar, e.chargeValue > 0);
    if (e.chargeValue > 0)
        scaleBar(ui.chargeBar, e.chargeValue);
    // Health above the maximum still fills the bar only once, and a maximum of 0 gives a full bar
    // instead of a division by zero.
    scaleBar(ui.healthBarFill, maxHealth > 0 ? std::min(e.health / maxHealth, 1.0f) : 1.0f);
    show(ui.manaBarFill, true);
    scaleBar(ui.manaBarFill, e.mana);
    // A next level needing 0 experience gives an empty bar, again to keep from dividing by zero.
    if (ui.levelInfoBar)
        scaleBar(ui.levelInfoBar, nextLevel > 0 ? float(e.experience) / float(nextLevel) : 0.0f);
}

// Where the player is (or the map points), the time, the climate and the map's zoom.
std::u16string statusLine(const HudFrame& frame, const EntityData& e, bool mapOpen)
{
    int64_t x = e.position.x;
    int64_t y = e.position.y;
    // The map's point replaces only the coordinates; time, temperature and humidity remain those
    // of the player.
    if (mapOpen && frame.mapPointedPosition) {
        x = frame.mapPointedPosition->first;
        y = frame.mapPointedPosition->second;
    }
    const int32_t t = int32_t(frame.timeOfDayMs);
    std::ostringstream clock;
    // Minutes are padded to two digits and hours are not: 29100000 ms is 8 hours and 300000 ms,
    // written "8:05".
    clock << "TIME " << t / 3600000 << ':' << ((t / 60000) % 60 < 10 ? "0" : "") << (t / 60000) % 60;
    std::u16string line =
        u"COORDS " + formatNumberPair(statusCoordinate(x), statusCoordinate(y)) + u"  " + text(clock);
    if (e.action == flightToPoint) {
        line += u"  TEMP -  HUM -";
    } else {
        std::ostringstream climate;
        // Maps 0 … 1 to -20 … 40 degrees: 0.5 gives 30 - 20 = 10. The product is cut before the 20
        // is taken off.
        climate << "  TEMP " << int32_t(60 * frame.temperature) - 20;
        line += text(climate) + u" \u00b0C";
        std::ostringstream humidity;
        humidity << "  HUM " << int32_t(100 * frame.humidity) << '%';
        line += text(humidity);
    }
    std::ostringstream zoom;
    // Each zoom step doubles the scale: the default of 3 gives 8 * 4, shown as "1:32".
    zoom << "  ZOOM 1:" << int32_t(std::pow(2.0f, float(frame.mapZoom)) * 4);
    line += text(zoom);
    return line;
}

// The cast bar fills while a skill is cast, and shows stealth, the
// assassination's second phase or the block's power.
void updateCastBar(Interface& ui, const HudFrame& frame, const Creature& player)
{
    // The caller has checked that the cast bar exists. Several reasons can make it visible at
    // once, and the chain of labels below then decides which one is shown.
    const EntityData& e = player.entity;
    const int32_t action = e.action;
    const float first = float(player.actionFirstPhase());
    const float second = float(player.actionSecondPhase());
    // A listed action counts as casting only in its first phase; once actionTime passes it, the
    // bar goes unless another reason keeps it.
    const bool casting =
        std::find(std::begin(castingActions), std::end(castingActions), action) != std::end(castingActions) &&
        e.actionTime <= first;
    const bool secondPhase = (action == actionCyclone || action == actionAssassinate) && e.actionTime >= first && e.actionTime < first + second;
    const bool visible = casting || e.stealth > 0 || e.blockPower < 1 || secondPhase;
    ui.castBar->setVisible(visible);
    if (!visible)
        return;
    std::u16string label;
    float f = 0;
    // Stealth wins over the assassination, that over the block, and the skill's own name comes
    // last. Stealth is named only for players who do not deal magic damage.
    if (!player.dealsMagicDamage() && e.stealth > 0) {
        label = u"Stealth";
        f = e.stealth;
    } else if (action == actionAssassinate) {
        label = u"Assassinate";
        // Counts from the start of the second phase: with phases of 300 and 600, a time of 600
        // gives 0.5. During the first phase the value would be negative and is held at 0.
        f = std::max((e.actionTime - first) / second, 0.0f);
    } else if (player.isBlocking() || e.blockPower < 1) {
        label = u"Block Power";
        f = std::max(e.blockPower, 0.0f);
    } else {
        label = frame.skillName;
        f = e.actionTime / first;
    }
    ui.castBar->setText(u"name", label, false);
    scaleBar(ui.castBarFill, f);
}

void updateEquipmentSlots(Interface& ui, const EntityData& e)
{
    const bool inventoryShown = ui.inventoryWidget && shown(ui.inventoryWidget->node);
    // The limit of 10 is the length of equipmentPlaces; further slots are left untouched.
    for (size_t i = 0; i < ui.equipmentSlots.size() && i < 10; ++i) {
        SpriteWidget* slot = ui.equipmentSlots[i];
        if (!slot)
            continue;
        // The item is kept current even while the inventory is closed, so the slot is right in the
        // frame it opens. The steps after this one are for visible slots only.
        slot->item = e.equipment[size_t(equipmentPlaces[i])];
        if (!inventoryShown || !slot->node)
            continue;
        const quoral::Vector2f at = slot->getAbsolutePosition();
        const quoral::Vector2f size = slot->getAbsoluteSize();
        // Registers the slot's centre: a slot at 100 with a size of 40 gives 120.
        ui.screenPoints.push_back({int32_t(at.x + size.x * 0.5f), int32_t(at.y + size.y * 0.5f)});
        slot->node->setText(u"count", u"", false);
        // The colour depends on the land the player is in as well as on the item, so it is set
        // again in each frame.
        colour(slot->node->find(u"frame"), nameColor(slot->item, e.currentLand[0], e.currentLand[1]));
    }
}

// The ring menu's arrows and the quick buttons (ultimate, quick item, use)
// light up while held.
void lightHeldButtons(Interface& ui, const HudFrame& frame, bool windowOpen)
{
    if (quoral::Node* selector = ui.selector) {
        // This only ever hides the ring menu; closing the map does not bring it back from here.
        if (ui.worldMapOpen)
            selector->setVisible(false);
        if (selector->isVisible()) {
            // A held action or the stick beyond 0.2 lights the arrow; smaller tilts are ignored,
            // so a stick resting slightly off centre lights nothing.
            colour(selector->find(u"left"), frame.actionStates[7] || frame.moveStickX < -0.2f ? heldArrow : white);
            colour(selector->find(u"right"), frame.actionStates[8] || frame.moveStickX > 0.2f ? heldArrow : white);
        }
    }
    // Indices into the frame's action states, in the order of the quick buttons; they must stay
    // below 23.
    constexpr size_t litBy[3] = {4, 11, 3};
    for (size_t i = 0; i < ui.quickButtons.size() && i < 3; ++i) {
        // With a window open the buttons stay white even if their action is held.
        const quoral::Vector4f c = !windowOpen && frame.actionStates[litBy[i]] ? lit : white;
        colour(ui.quickButtons[i].button, c);
        if (ui.quickButtons[i].button)
            colour(ui.quickButtons[i].button->find(u"frame"), c);
    }
}

void showPlayer(Interface& ui, const HudFrame& frame, const Creature& player, bool windowOpen)
{
    ui.updateAuraBar(player);
    writePlayerTexts(ui, player);
    scalePlayerBars(ui, player);
    // Until the new world is entered the line is blanked, as place, hour and climate would still
    // be those of the old one.
    if (ui.statusText)
        ui.statusText->setAllTexts(frame.worldEntered ? statusLine(frame, player.entity, ui.worldMapOpen) : u"");
    if (ui.castBar)
        updateCastBar(ui, frame, player);
    // The stamina bar shows only while stamina is below full, and its fill is left alone
    // otherwise.
    show(ui.staminaBar, player.stamina < 1);
    if (player.stamina < 1)
        scaleBar(ui.staminaBarFill, player.stamina);
    updateEquipmentSlots(ui, player.entity);
    lightHeldButtons(ui, frame, windowOpen);
}

void showCombo(Interface& ui, const Creature& player)
{
    quoral::Node* comboPoints = ui.comboPoints;
    const int32_t n = player.entity.weaponCharge;
    // The animation restarts only when the count changes, not in each frame. The last count is
    // stored even at 0, so a new combo reaching the same number as the old one is announced again.
    if (n != 0 && n != ui.lastComboCount) {
        std::ostringstream s;
        s << "     " << n << (n == 1 ? " HIT" : " HITS");
        // At the limit the text gets its mark and turns cyan: with a limit of 7, a count of 7
        // reads "7 HITS!" and 1 reads "1 HIT".
        const bool full = n >= player.weaponChargeLimit();
        if (full)
            s << '!';
        comboPoints->setAllTextColors(full ? cyan : white);
        comboPoints->setAllTexts(text(s));
        comboPoints->setSequence(u"hit", 0);
    }
    ui.lastComboCount = n;
    // Hidden, the node is not advanced and keeps no change mark: the
    // running animation counts as well.
    comboPoints->setVisible(comboPoints->changed || comboPoints->isPlaying());
    if (ui.missionTag)
        ui.missionTag->setVisible(ui.missionTag->changed || ui.missionTag->isPlaying());
}

} // namespace hud_update

void Interface::updateHud(const HudFrame& frame)
{
    if (!hudRoot)
        return;
    quoral::Engine& engine = *hudRoot->engine;
    // Read once, before anything is changed, so the cursor, the life bars, the buttons and the
    // crosshairs all follow the same answer within a frame.
    const bool windowOpen = hudWindowOpen();
    placeCursor(*this, frame, engine, windowOpen);
    keepScreensConsistent(*this, windowOpen);
    const Creature* player = frame.player;
    if (player)
        showPlayer(*this, frame, *player, windowOpen);
    for (quoral::Node* button : menuButtons)
        show(button, menuBarOpen);

    // Crosshairs.
    const bool speaking = speechWidget && shown(speechWidget->node);
    const bool zoomAim = player && (player->stateFlags() & zoomAimFlag) != 0;
    const bool flying = player && player->entity.action == flightToPoint;
    // The two crosshairs exclude each other through zoomAim; speech or an open window hides both,
    // the flight only the normal one.
    show(crosshair, !speaking && !windowOpen && !zoomAim && !flying);
    show(zoomCrosshair, !speaking && !windowOpen && zoomAim);

    // The HUD and the map overlay stay out of the front end. While another
    // world loads the frame draws no map, and the overlay's names and
    // markers would be those of the world being left, floating alone.
    const bool frontEnd = shown(startMenuRoot) || shown(characterSelectionRoot) || shown(characterCreationRoot) ||
                          shown(worldSelectionRoot) || shown(newWorldRoot);
    // Decided after the player's parts were written, so they are already up to date in the frame
    // the front end closes.
    hudRoot->setVisible(!frontEnd);
    show(nodeOf(mapOverlayWidget), !frontEnd && frame.worldEntered);
    if (player && comboPoints)
        showCombo(*this, *player);
}

void Interface::updateAuraBar(const Creature& player)
{
    if (!auraBar)
        return;
    quoral::Engine& engine = *auraBar->engine;
    // The bar is rebuilt from nothing at each call, which spares any matching of old icons to
    // changed effects. The list is copied because destroying a child changes it.
    for (quoral::Node* child : std::vector<quoral::Node*>(auraBar->children))
        engine.destroyNode(child);
    // The first icon lands at 45 and the next ones at 95 and 145. The step is taken only after an
    // icon was found, so an effect without one leaves no gap.
    float x = -5;
    for (const StatusEffect& effect : player.statusEffects) {
        const auto icon = effectIcons.find(effect.type);
        if (icon == effectIcons.end() || !icon->second)
            continue;
        x += 50;
        quoral::Node* copy = icon->second->clone(auraBar);
        // Without its own transformation the copy would pass its scaling on to the stored icon,
        // which would then grow by 3 with each rebuild.
        copy->makeTransformationUnique();
        quoral::Matrix& m = copy->transformation->deformation.currentValue();
        m.scaleXY(3, 3);
        copy->transformation->update(true);
        std::vector<quoral::Node*> infos;
        copy->findAll(infos, u"info");
        // The text shapes are made separate before writing, so that one icon's count or time does
        // not show up on another made from the same source.
        for (quoral::Node* info : infos)
            info->makeShapeUnique();
        copy->setAllTexts(auraInfoText(effect.type, effect.value, effect.time));
        copy->setPosition(quoral::Vector2f(0, 0), quoral::Vector2f(x, 120));
    }
}

} // namespace zarn
