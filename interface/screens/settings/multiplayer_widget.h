#pragma once
#include "core/math/vector.h"
#include "interface/screens/settings/friend_links.h"
#include "interface/widgets/base_widget.h"

#include <string>
#include <vector>

namespace zarn {

class Game;


// How a friend's row looks and what its two columns say, from its facts
// and the mouse.
struct FriendRowLook {
    quoral::Vector4f nameColour{1, 1, 1, 1};
    quoral::Vector4f inviteColour{1, 1, 1, 1};
    quoral::Vector4f joinColour{0.6f, 0.6f, 0.6f, 1};
    std::u16string nameText;
    std::u16string inviteText; // empty: not drawn
    std::u16string joinText;   // empty: not drawn
};
// hovered: the mouse is over the row (never for a friend in another game);
// column: 0 the invite column, 1 the join column.
FriendRowLook friendRowLook(const FriendEntry& entry, const FriendFacts& facts, bool otherGame, bool hovered,
                            int32_t column);

enum class FriendAction { none, invite, kick, join, leave };
// What a press in the column of a friend's row does.
FriendAction friendAction(const FriendFacts& facts, int32_t column);

// The multiplayer screen: the player's friends, each row marked with the
// friend's role, with "invite"/"uninvite" and "join"/"leave" that act when
// pressed. The game refills the list each time the screen opens; the marks
// are asked anew each frame.
class MultiplayerWidget : public BaseWidget {
public:
    // Templates may be null: the screen then lacks those buttons.
    MultiplayerWidget(Game* game, quoral::Node* node, quoral::Node* buttonTemplate, quoral::Node* upTemplate,
                      quoral::Node* downTemplate, quoral::Node* scrollTemplate);

    void render() override;
    void resized() override;

    // Acts on the row and column under the mouse in the last drawing.
    void activateFriend();
    void scrollUp();
    void scrollDown();
    void dragScrollButton();
    void placeScrollButton();
    // The list anew (entries with invalid ids left out); the offset stays.
    void refill(const std::vector<FriendEntry>& entries);

    int32_t trackLength() const;
    int32_t visibleRows() const;

    Game* game;
    bool checkGame = true;
    std::vector<FriendEntry> friends;
    quoral::Node* upButton = nullptr;
    quoral::Node* downButton = nullptr;
    quoral::Node* scrollButton = nullptr;
    int32_t scrollOffset = 0;
    int32_t hoveredRow = -1;
    uint8_t hoveredColumn = 0;

private:
    FriendFacts factsFor(uint64_t id) const;
    bool playsOtherGame(uint64_t id) const;
    int32_t largestScrollOffset() const;
};

} // namespace zarn
