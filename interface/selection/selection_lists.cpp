/*
 * Builds and scrolls the character and world lists, tracks the selected row, and shows the create
 * buttons once the typed fields are valid. A rebuild makes a row for each listed record and a last
 * one for a new entry. While the left button is held, dragSelectionLists moves the visible list
 * with the mouse and adds to its velocity; after release, stepSelectionLists glides the list on
 * that velocity, selects the row under the mouse and places the buttons there. Both work on the
 * row lists that the last rebuild left behind.
 */
#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/selection/preview_rows.h"
#include "interface/selection/selection_rules.h"
#include "platform/clock/millisecond_clock.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"

#include <vector>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace selection_lists {

constexpr float rowWidth = 600;
constexpr float rowHeight = 220;
constexpr float rowPitch = 230;
constexpr float firstRowY = 50;

bool isShownNode(const quoral::Node* node)
{
    return node && node->isVisible();
}

void hide(quoral::Node* node)
{
    if (node)
        node->setVisible(false);
}

// The three buttons go while the rows are destroyed and come back as the
// root's last children, so that they draw over the rows.
struct ListButtons {
    quoral::Node* select;
    quoral::Node* reveal;
    quoral::Node* remove;

    // Must run before the root's children are destroyed, or the buttons would go with them.
    void detach() const
    {
        for (quoral::Node* b : {select, reveal, remove})
            if (b)
                b->setParent(nullptr);
    }
    void attach(quoral::Node* root) const
    {
        for (quoral::Node* b : {select, reveal, remove})
            if (b)
                b->setParent(root);
    }
    void hideAll() const
    {
        for (quoral::Node* b : {select, reveal, remove})
            hide(b);
    }
};

void placeRow(quoral::Widget& row, float y)
{
    row.setSizeXY(rowWidth, rowHeight, true);
    row.setPositionXY(300, y, true);
}

float centredX(int32_t width, const quoral::Widget& row)
{
    return float(width / 2) - row.getWidth() * 0.5f;
}

// Sets x afresh on each call, so a changed window width recentres the rows even when dy is 0.
void moveRows(const std::vector<quoral::Widget*>& rows, int32_t width, float dy)
{
    for (quoral::Widget* row : rows)
        row->setPositionXY(centredX(width, *row), row->getY() + dy, true);
}

// Spring-back and glide of one list while the left button is up; answers
// the index of the row under the mouse, or -1.
int32_t glideRows(const std::vector<quoral::Widget*>& rows, float velocity, int32_t width, int32_t height,
                  double elapsedMs)
{
    // Needs at least one row, which both call sites check. These are references to the live
    // widgets, so each test below sees the positions left by the move before it.
    const quoral::Widget& first = *rows.front();
    const quoral::Widget& last = *rows.back();
    const float s1 = smoothingFactor(elapsedMs, 0.01f);
    const int32_t extent = int32_t(last.getY() + last.getHeight() - first.getY());
    float top, bottomLimit;
    // Two rows 220 high at y 50 and 280 span 450. In a window 720 high that is below 700, so top
    // is 360 - 225 = 135 and bottomLimit is 360 + 225 - 220 = 365; both ask for the same shift of
    // 85.
    if (extent < height - 20) {
        // A short list centres itself.
        top = float(height / 2 - extent / 2);
        bottomLimit = float(height / 2 + extent / 2) - last.getHeight();
    } else {
        // Four such rows span 910, so in the same window the list may rest wherever its first row
        // is at y 10 or less and its last at y 490 or more.
        top = 10;
        bottomLimit = float(height - 10) - last.getHeight();
    }
    if (first.getY() > top)
        moveRows(rows, width, s1 * (top - first.getY()));
    // Both tests are needed: a long list scrolled half-way has its first row above top as well,
    // and must stay where it is.
    if (first.getY() < top && last.getY() < bottomLimit)
        moveRows(rows, width, s1 * (bottomLimit - last.getY()));
    // The velocity is in units per second: 500 over 16 ms moves the rows by 8.
    moveRows(rows, width, velocity * 0.001f * float(elapsedMs));
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->node && rows[i]->node->isMouseOver())
            return int32_t(i);
    return -1;
}

// Places the buttons at the selected row (none: hidden) and labels the
// select button for a saved entry or the new one.
void placeButtons(const ListButtons& buttons, quoral::Widget* row, bool leftHeld, bool savedEntry)
{
    if (leftHeld || !row) {
        buttons.hideAll();
    } else {
        const float x = row->getX(), y = row->getY(), w = row->getWidth(), h = row->getHeight();
        if (buttons.select && buttons.select->widget) {
            quoral::Widget& b = *buttons.select->widget;
            // A row at (340, 50) sized 600 by 220 puts a 200 by 30 button at (720, 220), 20 in
            // from the right and bottom edges.
            b.setPositionXY(x + w - b.getWidth() - 20, y + h - b.getHeight() - 20, true);
            buttons.select->setVisible(true);
        }
        if (buttons.reveal && buttons.reveal->widget) {
            quoral::Widget& b = *buttons.reveal->widget;
            b.setPositionXY(x + w - b.getWidth() - 20, y + 20, true);
            buttons.reveal->setVisible(true);
        }
        // Only the reveal button shows the delete button.
        if (buttons.remove && buttons.remove->widget)
            buttons.remove->widget->setPositionXY(x + w + 20, y, true);
    }
    // Has to follow the placing, which has just made the reveal button visible; for the new entry
    // it is hidden again here.
    if (savedEntry) {
        if (buttons.select)
            buttons.select->setAllTexts(u"Select");
    } else {
        hide(buttons.remove);
        hide(buttons.reveal);
        if (buttons.select)
            buttons.select->setAllTexts(u"Create");
    }
}

// Runs with the mouse button held or not, so a drag that stops pushing gradually loses its glide.
void decay(float& velocity, double elapsedMs)
{
    velocity = velocity + smoothingFactor(elapsedMs, 0.005f) * (0 - velocity);
}

// A missing field reads as empty text, which the character name and seed rules reject.
std::u16string editText(quoral::Node* field)
{
    return field ? field->getText(u"edit", true) : std::u16string();
}

} // namespace selection_lists

using namespace selection_lists;

// Returns a reference, so that callers write the selection straight to its owner, the game or this
// interface.
int32_t& Interface::selectedWorldIndex()
{
    return game ? game->selectedWorld : ownSelectedWorld;
}

// The rows borrow plain pointers to records the game owns, so the list has to be rebuilt when one
// of those records goes away.
void Interface::rebuildCharacterList()
{
    std::vector<Creature*> saved;
    if (game)
        for (const std::unique_ptr<Creature>& c : game->characters)
            saved.push_back(c.get());
    rebuildCharacterRows(saved);
}

void Interface::rebuildWorldList()
{
    std::vector<WorldInfo*> saved;
    if (game)
        for (const std::unique_ptr<WorldInfo>& w : game->worlds)
            saved.push_back(w.get());
    rebuildWorldRows(saved);
}

void Interface::rebuildCharacterRows(const std::vector<Creature*>& saved)
{
    if (!characterSelectionRoot || !blackWidgetTemplate)
        return;
    const ListButtons buttons{characterSelectButton, characterDeleteRevealButton, characterDeleteButton};
    buttons.detach();
    characterSelectionRoot->destroyChildren();
    characterRows.clear();
    // Runs one past the saved entries: the last index gives the row for a new character, with a
    // null record.
    for (size_t i = 0; i <= saved.size(); ++i) {
        auto* row = new CharacterPreviewWidget(game, blackWidgetTemplate->clone(characterSelectionRoot));
        row->character = i < saved.size() ? saved[i] : nullptr;
        placeRow(*row, firstRowY + rowPitch * float(i));
        characterRows.push_back(row);
    }
    characterSelectionRoot->refreshWidgets();
    buttons.attach(characterSelectionRoot);
}

void Interface::rebuildWorldRows(const std::vector<WorldInfo*>& saved)
{
    if (!worldSelectionRoot || !blackWidgetTemplate)
        return;
    const ListButtons buttons{worldSelectButton, worldDeleteRevealButton, worldDeleteButton};
    buttons.detach();
    worldSelectionRoot->destroyChildren();
    worldRows.clear();
    worldRowIndices.clear();
    worldRowNodes.clear();
    float y = firstRowY;
    const int32_t n = int32_t(saved.size());
    for (int32_t a = 0; a <= n; ++a) {
        // Skips worlds of the kind not being shown; a null entry counts as the player's own, and
        // the new-world row is not filtered. Saved worlds own, online, own with showOnlineWorlds
        // false give rows with the indices 0, 2 and 3.
        if (a < n && (saved[size_t(a)] && isOnlineWorldName(saved[size_t(a)]->name)) != showOnlineWorlds)
            continue;
        auto* row = new WorldPreviewWidget(game, blackWidgetTemplate->clone(worldSelectionRoot));
        row->world = a < n ? saved[size_t(a)] : nullptr;
        placeRow(*row, y);
        worldRows.push_back(row->node);
        // Skipped worlds leave gaps in the indices, so one map leads from the hovered node to its
        // index and the other from the selected index back to a node.
        worldRowIndices[row->node] = a;
        worldRowNodes[a] = row->node;
        y += rowPitch;
    }
    worldSelectionRoot->refreshWidgets();
    buttons.attach(worldSelectionRoot);
}

void Interface::dragSelectionLists()
{
    quoral::Engine* engine = sceneEngine();
    if (!engine)
        return;
    // The first call has no earlier reading and counts as 0 ms. Across the wrap, 5 after
    // 4294967290 gives 11.
    const uint32_t now = inputClock ? inputClock() : platform::clock::millisecondClock();
    // The clock wraps: the difference of two readings is what counts.
    const uint32_t dt = lastDragTime ? now - *lastDragTime : 0;
    lastDragTime = now;
    const float mouseY = engine->mousePosition.y;
    const float old = smoothedMouseY;
    // Follows the mouse with the button up as well; otherwise a new press would make the rows jump
    // by the distance travelled since the last drag.
    smoothedMouseY = old + smoothingFactor(double(dt), 0.01f) * (mouseY - old);
    if (!(engine->buttons & 1))
        return;
    const int32_t width = game ? game->windowWidth : engine->viewport.z;
    // Grows with both the mouse step and the time: 5 units in 16 ms add 160 to the velocity.
    const float push = (mouseY - engine->previousMousePosition.y) * float(dt) * 2;
    if (isShownNode(characterSelectionRoot)) {
        moveRows(std::vector<quoral::Widget*>(characterRows.begin(), characterRows.end()), width,
                 smoothedMouseY - old);
        characterListVelocity += push;
    } else if (isShownNode(worldSelectionRoot)) {
        std::vector<quoral::Widget*> rows;
        for (quoral::Node* node : worldRows)
            if (node->widget)
                rows.push_back(node->widget);
        moveRows(rows, width, smoothedMouseY - old);
        worldListVelocity += push;
    }
}

void Interface::stepSelectionLists(double elapsedMs, int32_t width, int32_t height)
{
    quoral::Engine* engine = sceneEngine();
    if (!engine)
        return;
    const bool leftHeld = (engine->buttons & 1) != 0;

    if (!isShownNode(characterSelectionRoot)) {
        // A hidden list drops its velocity, so it does not glide on when shown again.
        characterListVelocity = 0;
    } else {
        const std::vector<quoral::Widget*> rows(characterRows.begin(), characterRows.end());
        if (!leftHeld && !rows.empty()) {
            const int32_t hovered = glideRows(rows, characterListVelocity, width, height, elapsedMs);
            if (hovered >= 0) {
                // Moving to another row hides a revealed delete button, so that it has to be
                // revealed anew for that row.
                if (hovered != selectedCharacter)
                    hide(characterDeleteButton);
                selectedCharacter = hovered;
            }
        }
        // An index left over from a longer list finds no row, and placeButtons then hides the
        // buttons.
        const bool inRange = selectedCharacter >= 0 && size_t(selectedCharacter) < rows.size();
        placeButtons({characterSelectButton, characterDeleteRevealButton, characterDeleteButton},
                     inRange ? rows[size_t(selectedCharacter)] : nullptr, leftHeld,
                     selectedCharacter < int32_t(rows.size()) - 1);
        decay(characterListVelocity, elapsedMs);
    }

    if (!isShownNode(worldSelectionRoot)) {
        worldListVelocity = 0;
    } else {
        std::vector<quoral::Widget*> rows;
        for (quoral::Node* node : worldRows)
            if (node->widget)
                rows.push_back(node->widget);
        int32_t& selected = selectedWorldIndex();
        if (!leftHeld && !rows.empty()) {
            const int32_t hovered = glideRows(rows, worldListVelocity, width, height, elapsedMs);
            if (hovered >= 0) {
                // The hovered number counts visible rows while the selection counts saved worlds,
                // so the node translates between them.
                const int32_t index = worldRowIndices[rows[size_t(hovered)]->node];
                if (index != selected)
                    hide(worldDeleteButton);
                selected = index;
            }
        }
        // A selected world that the filter left out has no entry here; row is then null and the
        // buttons are hidden.
        const auto found = worldRowNodes.find(selected);
        quoral::Widget* row = found != worldRowNodes.end() ? found->second->widget : nullptr;
        // The new-world row carries the count of saved worlds as its index.
        const int32_t saved = worldRows.empty() ? 0 : worldRowIndices[worldRows.back()];
        placeButtons({worldSelectButton, worldDeleteRevealButton, worldDeleteButton}, row, leftHeld,
                     selected < saved);
        decay(worldListVelocity, elapsedMs);
    }
}

// Reads the fields again on each call, so a button comes and goes with the text while its screen
// is shown.
void Interface::updateCreateButtons()
{
    if (isShownNode(characterCreationRoot) && createCharacterButton)
        createCharacterButton->setVisible(isValidCharacterName(editText(characterNameLabel)));
    if (isShownNode(newWorldRoot) && createWorldButton)
        createWorldButton->setVisible(isValidWorldSeed(editText(worldSeedLabel)) &&
                                      isValidWorldName(editText(worldNameLabel)));
}

} // namespace zarn
