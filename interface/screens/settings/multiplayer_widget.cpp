/*
 * Draws the friends list and turns a press on it into an invite, a kick, a join or a return to the
 * own host. Each drawing stores the row and column under the mouse, and activateFriend reads them
 * later, so a press acts on what was last drawn. The look and the action of a row come from two
 * free functions that work on the facts alone, and those facts are asked of the game at each use
 * instead of being stored. The arrows and the thumb share scrollOffset, which the drawing clamps
 * to the list.
 */
#include "interface/screens/settings/multiplayer_widget.h"

#include "core/math/float_to_int.h"
#include "game/frontend/front_end_rules.h"
#include "game/game.h"
#include "interface/screens/screen_buttons.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"

#include <algorithm>

namespace zarn {

namespace multiplayer_screen {

// The thumb's y at offset 0. placeScrollButton and dragScrollButton both measure from it and must
// agree.
constexpr float friendsTrackTop = 60;

const quoral::Vector4f green(0.3f, 1, 0.2f, 1);
const quoral::Vector4f violet(0.5f, 0.2f, 1, 1);
const quoral::Vector4f grey(0.5f, 0.5f, 0.5f, 1);
const quoral::Vector4f cyan(0.2f, 1, 1, 1);
const quoral::Vector4f red(1, 0.25f, 0.25f, 1);
const quoral::Vector4f pink(1, 0.5f, 0.5f, 1);

} // namespace multiplayer_screen

using namespace multiplayer_screen;

// Later tests override earlier ones, so the order is the priority: a joined friend's violet
// replaces the green of an invitation.
FriendRowLook friendRowLook(const FriendEntry& entry, const FriendFacts& facts, bool otherGame, bool hovered,
                            int32_t column)
{
    FriendRowLook look;
    if (facts.invitesUs)
        look.nameColour = look.joinColour = green;
    if (facts.invitedByUs)
        look.nameColour = green;
    if (facts.joined)
        look.nameColour = violet;
    // Grey beats every other name colour. Clearing hovered leaves the invite text empty, though
    // "join" still shows if the friend invites us.
    if (otherGame) {
        look.nameColour = grey;
        hovered = false;
    }
    if (hovered) {
        if (column == 0) {
            look.inviteColour = cyan;
            if (facts.ourHost)
                look.joinColour = red;
        } else if (facts.ourHost) {
            look.joinColour = pink;
        } else if (facts.invitesUs) {
            look.joinColour = cyan;
        }
    }
    look.nameText = entry.name;
    if (facts.ourHost)
        look.nameText += u" (host)";
    if (facts.joined)
        look.nameText += u" (joined)";
    else if (facts.invitedByUs)
        look.nameText += u" (invited)";
    // Runs after the column colours, so "uninvite" is red even where column 0 has just set cyan.
    if (hovered) {
        look.inviteText = facts.invitedByUs ? u"uninvite" : u"invite";
        if (facts.invitedByUs)
            look.inviteColour = red;
    }
    // An invitation from the friend keeps this text visible without the mouse.
    if (hovered || facts.invitesUs)
        look.joinText = facts.ourHost ? u"leave" : u"join";
    return look;
}

// Leaving comes before joining: while we play on the friend's host, an invitation from the same
// friend does not matter.
FriendAction friendAction(const FriendFacts& facts, int32_t column)
{
    if (column == 1) {
        if (facts.ourHost)
            return FriendAction::leave;
        return facts.invitesUs ? FriendAction::join : FriendAction::none;
    }
    return facts.invitedByUs || facts.joined ? FriendAction::kick : FriendAction::invite;
}

MultiplayerWidget::MultiplayerWidget(Game* game, quoral::Node* node, quoral::Node*, quoral::Node* upTemplate,
                                     quoral::Node* downTemplate, quoral::Node* scrollTemplate)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    upButton = cloneOwnButton(upTemplate, node);
    if (upButton)
        upButton->connect(u"upbutton", quoral::eventLeftPress, this, &MultiplayerWidget::scrollUp, true);
    downButton = cloneOwnButton(downTemplate, node);
    if (downButton)
        downButton->connect(u"downbutton", quoral::eventLeftPress, this, &MultiplayerWidget::scrollDown, true);
    scrollButton = cloneOwnButton(scrollTemplate, node);
    // The thumb listens to mouse movement, so dragScrollButton has to check for a held button
    // itself.
    if (scrollButton)
        scrollButton->connect(scrollButton->name, quoral::eventMouseMoved, this,
                              &MultiplayerWidget::dragScrollButton, true);
    // The whole widget takes the press; which friend it concerns comes from hoveredRow.
    connect(quoral::eventLeftPress, this, &MultiplayerWidget::activateFriend, false, true);
    setFont(u"resource1.dat");
}

FriendFacts MultiplayerWidget::factsFor(uint64_t id) const
{
    return game ? game->friendFacts(id) : FriendFacts{};
}

// With checkGame off or without a game, no friend counts as being elsewhere and all rows react to
// the mouse.
bool MultiplayerWidget::playsOtherGame(uint64_t id) const
{
    return checkGame && game && !game->friendPlaysThisGame(id);
}

void MultiplayerWidget::refill(const std::vector<FriendEntry>& entries)
{
    friends.clear();
    for (const FriendEntry& entry : entries)
        if (isValidPeerId(entry.steamId))
            friends.push_back(entry);
}

// A height of 600 gives a track of 390 and, at 30 a row, 13 visible rows. Heights below 210 give a
// negative length.
int32_t MultiplayerWidget::trackLength() const
{
    return truncateToInt32(getLocalHeight() - 150 - 60);
}

int32_t MultiplayerWidget::visibleRows() const
{
    return trackLength() / 30;
}

// Negative for short lists: 10 friends with 13 visible rows give -4, so callers clamp it or test
// the list's length first. 20 friends give 6.
int32_t MultiplayerWidget::largestScrollOffset() const
{
    return int32_t(friends.size()) - visibleRows() - 1;
}

void MultiplayerWidget::activateFriend()
{
    // hoveredRow is -1 when the mouse was over no row, and refill may have shortened the list
    // since the last drawing.
    if (hoveredRow < 0 || hoveredRow >= int32_t(friends.size()) || !game)
        return;
    const uint64_t id = friends[size_t(hoveredRow)].steamId;
    switch (friendAction(factsFor(id), hoveredColumn)) {
    case FriendAction::invite: game->inviteFriend(id); break;
    case FriendAction::kick: game->kickFriend(id); break;
    case FriendAction::join: game->joinFriend(id); break;
    case FriendAction::leave: game->returnToOwnHost(); break;
    case FriendAction::none: break;
    }
}

void MultiplayerWidget::scrollDown()
{
    if (int32_t(friends.size()) <= visibleRows()) {
        scrollOffset = 0;
        return;
    }
    // The outer max matters for a list one longer than the visible rows, where the largest offset
    // is 0, and keeps the result from going negative.
    scrollOffset = std::max(std::min(scrollOffset + 1, largestScrollOffset()), 0);
    placeScrollButton();
}

void MultiplayerWidget::scrollUp()
{
    scrollOffset = std::max(scrollOffset - 1, 0);
    placeScrollButton();
}

void MultiplayerWidget::placeScrollButton()
{
    quoral::Widget* thumb = buttonWidget(scrollButton);
    if (!thumb)
        return;
    const int32_t track = std::max(trackLength(), 0);
    const int32_t n = int32_t(friends.size());
    int32_t height = track, y = int32_t(friendsTrackTop);
    // This test makes largest at least 1, so the division below has a divisor. With a track of
    // 390, 13 visible rows and 20 friends, the thumb is 13 * 390 / 20 = 253 high; at offset 3 of 6
    // it sits at 60 + 137 * 3 / 6 = 128.
    if (n > visibleRows() + 1) {
        const int32_t largest = largestScrollOffset();
        height = visibleRows() * track / n;
        y = int32_t(friendsTrackTop) + (track - height) * std::clamp(scrollOffset, 0, largest) / largest;
    }
    thumb->setGeometry(getLocalWidth() - 28, float(y), thumb->getLocalWidth(), float(height), true);
}

void MultiplayerWidget::dragScrollButton()
{
    quoral::Widget* thumb = buttonWidget(scrollButton);
    if (!thumb || !engine || (engine->buttons & 1) == 0)
        return;
    // The distance the thumb's top can move, 390 - 253 = 137 in the same example. It is 0 when the
    // thumb fills the track, and the offset then stays as it is.
    const float travel = float(trackLength() - truncateToInt32(thumb->getHeight()));
    const float y = std::clamp(thumb->getFramePositionInParent().y + thumb->getLocalMouseDelta().y, friendsTrackTop,
                               std::max(travel, 0.0f) + friendsTrackTop);
    const int32_t largest = std::max(largestScrollOffset(), 0);
    // The inverse of placeScrollButton, cut to whole rows: y 130 gives 6 * 70 / 137, which is
    // offset 3.
    if (travel > 0)
        scrollOffset = std::clamp(truncateToInt32(float(largest) * (y - friendsTrackTop) / travel), 0, largest);
    // Set directly and not through placeScrollButton, so the thumb follows the mouse between two
    // row steps.
    thumb->setPositionXY(thumb->getFramePositionInParent().x, y, true);
}

void MultiplayerWidget::render()
{
    setOutlineColor(quoral::Vector4f(0, 0, 0, 1));
    setTextSize(12);
    setOutlineWidth(3);
    setTextFlags(0);
    setTextColor(quoral::Vector4f(1, 0.8f, 0.5f, 1));
    drawText(u"Friends", 20, 27);
    setTextColor(quoral::Vector4f(1, 1, 1, 1));
    // Cleared before the rows are tested; otherwise a press after the mouse left the list would
    // still act on the old row.
    hoveredRow = -1;
    hoveredColumn = 0;
    const float width = getLocalWidth();
    const int32_t n = int32_t(friends.size());
    // refill leaves scrollOffset alone, so it can lie beyond a list that became shorter.
    const int32_t first = std::clamp(scrollOffset, 0, n);
    const int32_t last = std::clamp(scrollOffset + truncateToInt32(getLocalHeight() - 120) / 30, 0, n);
    const quoral::Vector2f mouse = getLocalMousePosition();
    float y = 62;
    for (int32_t i = first; i < last; ++i) {
        const FriendEntry& entry = friends[size_t(i)];
        if (!isValidPeerId(entry.steamId))
            continue;
        const FriendFacts facts = factsFor(entry.steamId);
        const bool otherGame = playsOtherGame(entry.steamId);
        // The band is exactly one row step high, so neighbours neither overlap nor leave a gap:
        // the row at 62 takes 42 up to 72, the next starts at 72. Stopping 40 short of the right
        // edge keeps the arrows and the thumb out of it.
        const bool hovered =
            !otherGame && mouse.x >= 0 && mouse.x < width - 40 && mouse.y >= y - 20 && mouse.y < y + 10;
        int32_t column = 0;
        if (hovered) {
            hoveredRow = i;
            column = mouse.x < width - 100 ? 0 : 1;
            hoveredColumn = uint8_t(column);
        }
        const FriendRowLook look = friendRowLook(entry, facts, otherGame, hovered, column);
        setTextFlags(0);
        setTextColor(look.nameColour);
        drawText(look.nameText, 20, y);
        setTextFlags(2);
        if (!look.inviteText.empty()) {
            setTextColor(look.inviteColour);
            drawText(look.inviteText, width - 130, y);
        }
        if (!look.joinText.empty()) {
            setTextColor(look.joinColour);
            drawText(look.joinText, width - 50, y);
        }
        y += 30;
    }
    lightUnderMouse(upButton);
    lightUnderMouse(downButton);
    lightUnderMouse(scrollButton);
}

void MultiplayerWidget::resized()
{
    // The track's length follows the height, so the thumb needs a new size as well as a new place.
    placeScrollButton();
    placeButton(upButton, getLocalWidth() - 30, 35);
    placeButton(downButton, getLocalWidth() - 30, getLocalHeight() - 140);
}

} // namespace zarn
