/*
 * Draws the tooltip that follows what the player points at. render picks one of three contents
 * from the widget's fields, which updatePreviewWidget fills beforehand: a flight point, a lore
 * cell or an item. Each drawing method writes its text from the top down, starting each part from
 * where the one before ended, and finally sets the widget's height to fit. The free functions
 * build the lines of text and their colours apart from the drawing.
 */
#include "interface/tooltip/preview_widget.h"

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "game/game.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "render/device/d3d11_renderer.h"
#include "render/renderer/renderer.h"
#include "speech/realm_attributes.h"
#include "speech/speech.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zarn {

namespace {

// Digits and the minus sign are plain ASCII, so widening character by character is enough.
std::u16string number(int64_t n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

} // namespace

// Rounds down, more coarsely as the distance grows: 7 gives "7 m", 437 gives "430 m" and 987 gives
// "900 m".
std::u16string formatDistance(int32_t a)
{
    if (a < 10)
        return number(a) + u" m";
    if (a < 500)
        return number(a / 10 * 10) + u" m";
    if (a < 1000)
        return number(a / 100 * 100) + u" m";
    const int32_t k = a / 1000;
    // The tenths are the hundreds left over after the whole kilometres: 1234 gives 12 - 10 = 2 and
    // so "1.2 km". For 2050 the tenth is 0 and the text is "2 km"; from 10000 on it is dropped, so
    // 12345 gives "12 km".
    const int32_t tenth = a / 100 - 10 * k;
    if (a >= 10000 || tenth == 0)
        return number(k) + u" km";
    return number(k) + u"." + number(tenth) + u" km";
}

std::u16string flightDistanceText(const Creature& player, int32_t x, int32_t y)
{
    const WorldPosition& at = player.entity.position;
    const double dx = fixedToDouble(fixedFromInt(x)) - fixedToDouble(at.x);
    const double dy = fixedToDouble(fixedFromInt(y)) - fixedToDouble(at.y);
    // Two blocks count as one metre. Offsets of 300 and 400 blocks are 500 apart, which reads "250
    // m".
    return u"Distance: " + formatDistance(truncateToInt32(std::sqrt(dx * dx + dy * dy) * 0.5));
}

TooltipLine flightOfferLine(const World& world, const Creature& player, int32_t x, int32_t y, bool free)
{
    const WorldPosition& at = player.entity.position;
    if (player.isTravelDestination(x, y) || free) {
        // The time is in milliseconds and is cut to whole seconds below, so 5999 reads as 5
        // seconds.
        int32_t t = World::flightDuration(fixedTruncatedToBlock(at.x), fixedTruncatedToBlock(at.y), x, y);
        if (player.entity.action == actionFlightToPoint && player.entity.cellMark[0] == x &&
            player.entity.cellMark[1] == y) {
            // The player is already flying to this point, so the line shows the time left: the
            // whole flight from its start less the time spent. Of 20000 with 7500 gone, 12500
            // remain, shown as 12 seconds.
            const WorldPosition& from = player.entity.targetPosition;
            t = truncateToInt32(double(World::flightDuration(fixedTruncatedToBlock(from.x), fixedTruncatedToBlock(from.y), x, y)) -
                                double(player.entity.actionTime));
        }
        return {u"Flight time: " + number(t / 1000) + u" seconds", {1, 1, 1, 1}};
    }
    const int32_t price = world.flightPrice(x, y);
    // Having exactly the price is enough; the red line appears when the money falls short.
    if (price > player.inventory.money)
        return {u"Cost: " + number(price) + u" gold", {1, 0, 0, 1}};
    return {u"Purchase for: " + number(price) + u" gold", {1, 0.9f, 0, 1}};
}

TooltipLine loreProgressLine(const Creature* player, int32_t realmSeed)
{
    // Stays 0 when there is no player, no player data or no entry for the realm.
    int32_t read = 0;
    if (player && player->player) {
        const auto found = player->player->specialCellsByRealm.find(realmSeed);
        if (found != player->player->specialCellsByRealm.end())
            read = int32_t(found->second.size());
    }
    // Each cell counts ten percent, so 7 cells give 70%. The value is not capped: 12 cells read as
    // 120%, in the same green as 100%.
    const int32_t percent = 10 * read;
    return {u"Lore " + number(percent) + u"%",
            percent >= 100 ? quoral::Vector4f{0.6f, 1, 0.25f, 1} : quoral::Vector4f{0.75f, 0.75f, 0.75f, 1}};
}

PreviewWidget::PreviewWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(u"resource1.dat");
    setLineSpacing(4);
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::render()
{
    // The stars are hidden at the start of each draw, so that none remain from an item shown
    // before.
    if (node)
        for (const char16_t* star : {u"star1", u"star2", u"star3", u"star4"})
            if (quoral::Node* n = node->find(star); n && n->display)
                n->display->visibility.currentValue() = 0;
    // INT_MAX in x marks a point as unset. The order sets the precedence: a flight point hides a
    // lore cell, and both hide an item.
    if (flightPoint.x != INT_MAX)
        drawFlightPointInfo();
    else if (loreCell.x != INT_MAX)
        drawLoreInfo();
    else if (item)
        drawItem();
}

void PreviewWidget::drawItem()
{
    Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (!game || !player)
        return;
    // The parent's world matrix times the node's own one carries the pivot to the place where the
    // item model is drawn, since the renderer does not work in the node's own coordinates.
    quoral::Matrix m = node && node->parent ? node->parent->getWorldMatrix() : quoral::Matrix{};
    quoral::Vector2f pivot{0, 0};
    if (node && node->transformation) {
        m.multiply(node->transformation->matrix);
        pivot = node->transformation->pivot.currentValue();
    }
    const quoral::Vector3f p = m.transformPoint({pivot.x, pivot.y, 0});
    // The first matrix element serves as the scale for the model's size, which holds as long as
    // the widget is not rotated.
    const float g = m.m[0];
    Item shown;
    resolveFor(*item, *player, shown);
    if (game->renderer && engine) {
        const float w = getWidth();
        // One full turn takes 10000 units of the engine's clock; 2500 units into it the angle is
        // 90 degrees.
        const float spin = float(engine->clock % 10000) * 0.0001f * 360.0f;
        game->renderer->setRenderMode(0);
        game->renderer->drawItemPreview(&shown, p.x + 0.75f * w, p.y + 0.3f * w, {225, 0, spin}, 0.075f * g,
                                        -0.05f, true);
        // The renderer has just drawn with its own state, so the engine's pipeline is bound again
        // before the text that follows.
        engine->bindPipeline();
    }
    quoral::Vector2f end;
    game->itemTooltip(end, this, &shown, itemCount, 14, 25, 1, 260, true, true, false, groundItem, equippedItem);
    // The height follows the text but does not go below 200.
    setScaledSize(getLocalWidth(), std::max(200.0f, end.y), true);
    if (equippedItem) {
        setTextSize(12);
        setOutlineWidth(2);
        setTextColor({1, 1, 1, 1});
        // The heading stands 20 below the first text and the equipped item 20 below the heading.
        // If the first text ends at 180, they start at 200 and 220.
        float y = end.y + 20;
        drawText(u"Currently equipped:", 14, y);
        y += 20;
        quoral::Vector2f end2;
        game->itemTooltip(end2, this, equippedItem, 1, 14, int32_t(y), 0.75f, 260, true, false, equippedHint,
                          nullptr, nullptr);
        // Sets the height a second time, now to the end of the lower item.
        setScaledSize(getLocalWidth(), std::max(200.0f, end2.y), true);
    }
}

void PreviewWidget::drawFlightPointInfo()
{
    Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (!player)
        return;
    const int32_t fx = flightPoint.x, fy = flightPoint.y;
    setTextSize(12);
    setOutlineWidth(3);
    setOutlineColor({0, 0, 0, 1});
    setTextFlags(0x10);
    setWrapWidth(getLocalWidth() - 30);
    setTextColor({0.5f, 1, 1, 1});
    float y = drawText(u"Flight point", 14, 25).y;

    setTextColor({1, 1, 1, 1});
    y = drawText(flightDistanceText(*player, fx, fy), 14, y + 30).y;
    const bool free = game->worldMap && game->worldMap->freeTravel;
    const TooltipLine offer = flightOfferLine(*game->world, *player, fx, fy, free);
    setTextColor(offer.color);
    // The same condition by which flightOfferLine chooses the flight time, so the two must be
    // changed together. That line leaves 60 below the text and a price leaves 30.
    const bool timed = player->isTravelDestination(fx, fy) || free;
    const float height = drawText(offer.text, 14, y + 30).y + (timed ? 60 : 30);
    setScaledSize(getLocalWidth(), height, true);
}

void PreviewWidget::drawLoreInfo()
{
    World* world = game ? game->world : nullptr;
    Creature* player = world ? world->localPlayer : nullptr;
    const int32_t cx = loreCell.x, cy = loreCell.y;
    // The player is not tested here, because loreProgressLine accepts null and reports 0%. For a
    // cell without lore, nothing is drawn and the size stays as it was.
    if (!world || !world->isLoreCell(cx, cy))
        return;
    setTextSize(12);
    setOutlineWidth(3);
    setOutlineColor({0, 0, 0, 1});
    setTextFlags(0x10);
    setWrapWidth(getLocalWidth() - 20);
    setTextColor({1, 0.8f, 0.5f, 1});
    // A region spans 64 cells. Cell 130 gives 2080 / 1024, region 2; cell -1 gives region -1,
    // where plain integer division would give 0 and merge it with its neighbour.
    const int32_t rx = floorDivide(cx * 16, 1024), ry = floorDivide(cy * 16, 1024);
    const int32_t realm = world->realmSeed(rx, ry, world->isRegionGrouped(rx, ry));
    drawText(game->speech.realmName(realmFactionKind(realm), uint32_t(realm)), 14, 25);

    const TooltipLine progress = loreProgressLine(player, realm);
    setTextColor(progress.color);
    drawText(progress.text, 14, 49);

    setTextColor({1, 1, 1, 1});
    std::vector<SpeechPage> pages;
    // The seed comes from the cell's position, so the same cell gives the script the same seed on
    // every draw.
    game->speech.runScript(world->loreForCell(cx, cy), hashSigned(hashAt(cx, cy)), pages, u"");
    const float y = drawParagraphs(pages, 14, 73, getLocalWidth() - 30).y;
    setScaledSize(getLocalWidth(), y + 30, true);
}

} // namespace zarn
