#include "interface/hud/hud_frame.h"
#include "interface/interface.h"

#include "core/math/floor_divide.h"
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
    quoral::Matrix& m = fill->transformation->deformation.currentValue();
    m.setIdentity();
    m.scaleXY(f, 1);
    fill->transformation->update(true);
}

std::u16string widen(const std::string& text)
{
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
    if (m == 0)
        return u"0";
    std::string digits;
    while (m >= 1000) {
        char group[4];
        const int64_t part = m % 1000;
        group[0] = char('0' + part / 100);
        group[1] = char('0' + part / 10 % 10);
        group[2] = char('0' + part % 10);
        group[3] = 0;
        digits = "." + std::string(group) + digits;
        m /= 1000;
    }
    digits = std::to_string(m) + digits;
    return widen(v < 0 ? "-" + digits : digits);
}

std::u16string formatNumberPair(int32_t a, int32_t b)
{
    return formatGroupedNumber(a) + u" | " + formatGroupedNumber(b);
}

std::u16string auraInfoText(int32_t type, float value, float r)
{
    std::ostringstream s;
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
    return int32_t((fixedPoint - 33554432) / 65536);
}

bool Interface::hudWindowOpen() const
{
    return isAnyWindowOpen();
}

void Interface::update(float elapsedMs)
{
    HudFrame frame;
    if (game && game->world && game->world->localPlayer) {
        const Game& g = *game;
        const Creature& player = *g.world->localPlayer;
        frame.player = &player;
        frame.capturingBinding = g.isCapturingBinding();
        frame.padInUse = g.padInUse;
        if (worldMapOpen && g.worldMap) {
            const WorldPosition& p = g.worldMap->pickedPosition;
            if (p.x != int64_t(INT_MAX) * 65536)
                frame.mapPointedPosition = std::pair{p.x, p.y};
        }
        frame.timeOfDayMs = g.world->worldState.timeOfDay;
        if (player.entity.action != flightToPoint) {
            const int32_t x = int32_t(floorDivide64(player.entity.position.x, 65536));
            const int32_t y = int32_t(floorDivide64(player.entity.position.y, 65536));
            BiomeSample biomes;
            g.world->sampleBiomes(x, y, biomes);
            PlaceSample place;
            g.world->samplePlace(x, y, place);
            frame.temperature = biomes.temperature(place.kind, place.weight);
            frame.humidity = biomes.humidity();
        }
        frame.mapZoom = g.mapZoom;
        frame.skillName = g.speech.generateTagged(g.speech.skillName(player.entity.action), u"default", u"");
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
    if (hudRoot && hudRoot->engine)
        hudRoot->engine->advance(int32_t(elapsedMs));
}

void Interface::updateHud(const HudFrame& frame)
{
    if (!hudRoot)
        return;
    quoral::Engine& engine = *hudRoot->engine;
    const bool windowOpen = hudWindowOpen();

    // Cursor.
    if (cursorRoot) {
        if (frame.capturingBinding) {
            cursorRoot->setVisible(false);
        } else {
            cursorRoot->setVisible(windowOpen);
            quoral::Vector2f at = engine.mousePosition;
            if (frame.padInUse)
                at.y += std::cos(float(engine.clock) * 0.01f) * 8.0f;
            cursorRoot->setPosition(at, quoral::Vector2f(0, 0));
        }
    }

    // The screens kept consistent with each other.
    show(lifeBars, !windowOpen);
    if (!worldMapOpen)
        mapOpenedByObject = false;
    show(waitText, false);
    if (chatWidget && chatWidget->typing)
        chatWidget->changed = true;
    if (characterWidget && inventoryWidget)
        show(characterWidget->node, shown(inventoryWidget->node));
    // The equipment slots belong to the inventory screen: in play they would
    // stand round the player.
    if (inventoryWidget)
        for (SpriteWidget* slot : equipmentSlots)
            if (slot)
                show(slot->node, shown(inventoryWidget->node));
    show(worldListToggleButton, shown(worldSelectionRoot));
    show(backButton, shown(characterSelectionRoot) || shown(characterCreationRoot) || shown(worldSelectionRoot) ||
                         shown(newWorldRoot));

    const Creature* player = frame.player;
    if (player) {
        const EntityData& e = player->entity;
        updateAuraBar(*player);

        // Texts.
        const float maxHealth = player->maxHitPoints();
        if (healthBar)
            healthBar->setText(u"text",
                               formatCompactNumber(int32_t(e.health)) + u"/" +
                                   formatCompactNumber(int32_t(maxHealth)),
                               false);
        if (manaBar) {
            std::ostringstream s;
            s << int32_t(e.mana * 100) << "/100";
            manaBar->setText(u"text", text(s), false);
        }
        const int32_t nextLevel = experienceForLevel(e.level);
        if (playerNameText)
            playerNameText->setAllTexts(widen(std::to_string(e.level)));
        if (levelInfo)
            levelInfo->setText(u"xp", widen(std::to_string(e.experience) + "/" + std::to_string(nextLevel)), false);
        if (goldText)
            goldText->setAllTexts(widen(std::to_string(player->inventory.money)));
        if (contextItemText) {
            const int32_t count = player->player ? player->player->nearbyQuestItemCount : 0;
            contextItemText->setAllTexts(count > 1 ? widen(std::to_string(count)) : u"");
        }

        // Bars.
        show(chargeBar, e.chargeValue > 0);
        if (e.chargeValue > 0)
            scaleBar(chargeBar, e.chargeValue);
        scaleBar(healthBarFill, maxHealth > 0 ? std::min(e.health / maxHealth, 1.0f) : 1.0f);
        show(manaBarFill, true);
        scaleBar(manaBarFill, e.mana);
        if (levelInfoBar)
            scaleBar(levelInfoBar, nextLevel > 0 ? float(e.experience) / float(nextLevel) : 0.0f);

        // Status line.
        if (statusText) {
            int64_t x = e.position.x;
            int64_t y = e.position.y;
            if (worldMapOpen && frame.mapPointedPosition) {
                x = frame.mapPointedPosition->first;
                y = frame.mapPointedPosition->second;
            }
            const int32_t t = int32_t(frame.timeOfDayMs);
            std::ostringstream clock;
            clock << "TIME " << t / 3600000 << ':' << ((t / 60000) % 60 < 10 ? "0" : "") << (t / 60000) % 60;
            std::u16string line = u"COORDS " + formatNumberPair(statusCoordinate(x), statusCoordinate(y)) + u"  " +
                                  text(clock);
            if (e.action == flightToPoint) {
                line += u"  TEMP -  HUM -";
            } else {
                std::ostringstream climate;
                climate << "  TEMP " << int32_t(60 * frame.temperature) - 20;
                line += text(climate) + u" \u00b0C";
                std::ostringstream humidity;
                humidity << "  HUM " << int32_t(100 * frame.humidity) << '%';
                line += text(humidity);
            }
            std::ostringstream zoom;
            zoom << "  ZOOM 1:" << int32_t(std::pow(2.0f, float(frame.mapZoom)) * 4);
            line += text(zoom);
            statusText->setAllTexts(line);
        }

        // Cast bar.
        if (castBar) {
            const int32_t action = e.action;
            const float first = float(player->actionFirstPhase());
            const float second = float(player->actionSecondPhase());
            const bool casting = std::find(std::begin(castingActions), std::end(castingActions), action) !=
                                     std::end(castingActions) &&
                                 e.actionTime <= first;
            const bool secondPhase =
                (action == 95 || action == 140) && e.actionTime >= first && e.actionTime < first + second;
            const bool visible = casting || e.stealth > 0 || e.blockPower < 1 || secondPhase;
            castBar->setVisible(visible);
            if (visible) {
                std::u16string label;
                float f = 0;
                if (!player->dealsMagicDamage() && e.stealth > 0) {
                    label = u"Stealth";
                    f = e.stealth;
                } else if (action == 140) {
                    label = u"Assassinate";
                    f = std::max((e.actionTime - first) / second, 0.0f);
                } else if (player->isBlocking() || e.blockPower < 1) {
                    label = u"Block Power";
                    f = std::max(e.blockPower, 0.0f);
                } else {
                    label = frame.skillName;
                    f = e.actionTime / first;
                }
                castBar->setText(u"name", label, false);
                scaleBar(castBarFill, f);
            }
        }

        // Stamina.
        show(staminaBar, player->stamina < 1);
        if (player->stamina < 1)
            scaleBar(staminaBarFill, player->stamina);

        // Equipment slots.
        const bool inventoryShown = inventoryWidget && shown(inventoryWidget->node);
        for (size_t i = 0; i < equipmentSlots.size() && i < 10; ++i) {
            SpriteWidget* slot = equipmentSlots[i];
            if (!slot)
                continue;
            slot->item = e.equipment[size_t(equipmentPlaces[i])];
            if (!inventoryShown || !slot->node)
                continue;
            const quoral::Vector2f at = slot->getAbsolutePosition();
            const quoral::Vector2f size = slot->getAbsoluteSize();
            screenPoints.push_back({int32_t(at.x + size.x * 0.5f), int32_t(at.y + size.y * 0.5f)});
            slot->node->setText(u"count", u"", false);
            colour(slot->node->find(u"frame"), nameColor(slot->item, e.currentLand[0], e.currentLand[1]));
        }

        // Ring menu.
        if (selector) {
            if (worldMapOpen)
                selector->setVisible(false);
            if (selector->isVisible()) {
                colour(selector->find(u"left"),
                       frame.actionStates[7] || frame.moveStickX < -0.2f ? heldArrow : white);
                colour(selector->find(u"right"),
                       frame.actionStates[8] || frame.moveStickX > 0.2f ? heldArrow : white);
            }
        }

        // Quick buttons: ultimate, quick item and use light up while held.
        constexpr size_t litBy[3] = {4, 11, 3};
        for (size_t i = 0; i < quickButtons.size() && i < 3; ++i) {
            const quoral::Vector4f c = !windowOpen && frame.actionStates[litBy[i]] ? lit : white;
            colour(quickButtons[i].button, c);
            if (quickButtons[i].button)
                colour(quickButtons[i].button->find(u"frame"), c);
        }
    }

    for (quoral::Node* button : menuButtons)
        show(button, menuBarOpen);

    // Crosshairs.
    const bool speaking = speechWidget && shown(speechWidget->node);
    const bool zoomAim = player && (player->stateFlags() & zoomAimFlag) != 0;
    const bool flying = player && player->entity.action == flightToPoint;
    show(crosshair, !speaking && !windowOpen && !zoomAim && !flying);
    show(zoomCrosshair, !speaking && !windowOpen && zoomAim);

    // The HUD and the map overlay stay out of the front end.
    const bool frontEnd = shown(startMenuRoot) || shown(characterSelectionRoot) || shown(characterCreationRoot) ||
                          shown(worldSelectionRoot) || shown(newWorldRoot);
    hudRoot->setVisible(!frontEnd);
    show(nodeOf(mapOverlayWidget), !frontEnd);

    // Combo counter.
    if (player && comboPoints) {
        const int32_t n = player->entity.weaponCharge;
        if (n != 0 && n != lastComboCount) {
            std::ostringstream s;
            s << "     " << n << (n == 1 ? " HIT" : " HITS");
            const bool full = n >= player->weaponChargeLimit();
            if (full)
                s << '!';
            comboPoints->setAllTextColors(full ? cyan : white);
            comboPoints->setAllTexts(text(s));
            comboPoints->setSequence(u"hit", 0);
        }
        lastComboCount = n;
        // Hidden, the node is not advanced and keeps no change mark: the
        // running animation counts as well.
        comboPoints->setVisible(comboPoints->changed || comboPoints->isPlaying());
        if (missionTag)
            missionTag->setVisible(missionTag->changed || missionTag->isPlaying());
    }
}

void Interface::updateAuraBar(const Creature& player)
{
    if (!auraBar)
        return;
    quoral::Engine& engine = *auraBar->engine;
    for (quoral::Node* child : std::vector<quoral::Node*>(auraBar->children))
        engine.destroyNode(child);
    float x = -5;
    for (const StatusEffect& effect : player.statusEffects) {
        const auto icon = effectIcons.find(effect.type);
        if (icon == effectIcons.end() || !icon->second)
            continue;
        x += 50;
        quoral::Node* copy = icon->second->clone(auraBar);
        copy->makeTransformationUnique();
        quoral::Matrix& m = copy->transformation->deformation.currentValue();
        m.scaleXY(3, 3);
        copy->transformation->update(true);
        std::vector<quoral::Node*> infos;
        copy->findAll(infos, u"info");
        for (quoral::Node* info : infos)
            info->makeShapeUnique();
        copy->setAllTexts(auraInfoText(effect.type, effect.value, effect.time));
        copy->setPosition(quoral::Vector2f(0, 0), quoral::Vector2f(x, 120));
    }
}

} // namespace zarn
