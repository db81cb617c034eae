#include "core/rules/sound_slots.h"
#include "game/game.h"

#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "quoral/nodes/node.h"
#include "render/frame/frame_arguments.h"
#include "world/world.h"

#include <cmath>
#include <string>

namespace zarn {

// The ring is the interface's selector node: showRing alone shows or hides
// it and sets the flag. The HUD hides the node on its own while the map is
// open, so the flag follows the node each frame.
bool Game::ringShown() const
{
    return ringMenuVisible;
}

void Game::showRing(bool shown)
{
    ringMenuVisible = shown;
    if (quoral::Node* selector = interface.selector)
        selector->setVisible(shown);
}

void Game::followRingNode()
{
    if (const quoral::Node* selector = interface.selector)
        ringMenuVisible = selector->isVisible();
}

void Game::updateQuickItemRing(double dt)
{
    followRingNode();
    showQuickItemSlot();
    if (!ringShown()) {
        play.ringArmed = false;
        play.ringAngle = 0;
        play.ringRadius = 0;
        play.ringItems.clear();
        return;
    }
    const Creature* player = world->localPlayer;
    const std::vector<std::pair<int32_t, int32_t>> usable = consumableSlots();
    const auto stackAt = [&](size_t i) -> const ItemStack& {
        return player->inventory.bag(usable[i].first)[size_t(usable[i].second)];
    };
    play.ringItems.clear();
    for (size_t i = 0; i < usable.size(); ++i)
        play.ringItems.push_back(stackAt(i).item);
    const int32_t n = int32_t(usable.size());
    play.ringBrackets = n > 0;
    if (n == 0) {
        play.ringCount.clear();
        play.ringName = u"You don't have any usable items.";
        play.ringNameColour = {1, 1, 1, 1};
        play.ringAngle = 0;
        play.ringRadius = 0;
        writeRingNodes();
        return;
    }
    const ItemStack& stack = stackAt(size_t(wrapQuickItemIndex(quickItemIndex, n)));
    play.ringCount = Item::isStackable(stack.item.type) ? decimalText(stack.count) : std::u16string();
    play.ringName = speech.itemName(stack.item);
    const quoral::Vector4f c = nameColor(stack.item, player->entity.currentLand[0], player->entity.currentLand[1]);
    play.ringNameColour = {c.x, c.y, c.z, c.w};
    stepRing(dt);
    turnRing(dt, n);
    writeRingNodes();
}

// A held direction steps every 200 ms; one already held when the ring
// opened waits for its release.
void Game::stepRing(double dt)
{
    const bool left = actionStates[ButtonLeft] || moveStick.x < 0;
    const bool right = actionStates[ButtonRight] || moveStick.x > 0;
    if (!left)
        play.ringLeftTimer = 0;
    if (!right)
        play.ringRightTimer = 0;
    if (!left && !right)
        play.ringArmed = true;
    else if (play.ringArmed) {
        if (left && play.ringLeftTimer <= 0) {
            --quickItemIndex;
            play.ringLeftTimer = 200;
            playSoundAtCamera(soundMenuSelect);
        }
        if (right && play.ringRightTimer <= 0) {
            ++quickItemIndex;
            play.ringRightTimer = 200;
            playSoundAtCamera(soundMenuSelect);
        }
    }
    play.ringLeftTimer = std::max(play.ringLeftTimer - int32_t(dt), 0);
    play.ringRightTimer = std::max(play.ringRightTimer - int32_t(dt), 0);
}

// The ring turns its chosen item to the top, and snaps rather than turning
// most of the way round.
void Game::turnRing(double dt, int32_t itemCount)
{
    const float target = float(quickItemIndex) * -360.0f / float(itemCount);
    if (play.ringRadius > 0 && std::fabs(play.ringAngle - target) < 270.0f)
        smoothFloat(play.ringAngle, target, dt, 0.01f);
    else
        play.ringAngle = target;
    smoothFloat(play.ringRadius, interface.guiScale * 200.0f, dt, 0.01f);
}

void Game::writeRingNodes()
{
    quoral::Node* selector = interface.selector;
    if (!selector)
        return;
    const auto& c = play.ringNameColour;
    selector->setText(u"name", play.ringName, true);
    selector->setTextColor(u"name", {c[0], c[1], c[2], c[3]}, true);
    selector->setText(u"count", play.ringCount, true);
    std::vector<quoral::Node*> brackets;
    selector->findAll(brackets, u"brackets");
    for (quoral::Node* bracket : brackets)
        bracket->setVisible(play.ringBrackets);
}

// The ring's items go round the screen's middle, drawn by the renderer.
void Game::handRingToRenderer(gfx::FrameArguments& frame)
{
    frame.previewRing.clear();
    for (Item& item : play.ringItems)
        frame.previewRing.emplace_back(nullptr, &item);
    frame.ringRadius = play.ringRadius;
    frame.ringAngle = play.ringAngle;
}

} // namespace zarn
