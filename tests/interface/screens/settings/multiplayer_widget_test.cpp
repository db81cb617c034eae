// The multiplayer screen: a friend's facts become colours, marks and
// actions; scrolling; invalid ids; the actions reach the game.
#include "game/frontend/front_end_rules.h"
#include "interface/screens/settings/multiplayer_widget.h"
#include "tests/interface/screens/screen_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

using namespace zarn;

// Universe 1, individual account, instance 1.
constexpr uint64_t friendId(uint32_t account)
{
    // The universe is in the top 8 bits, the account type in the next 4, the instance in the next
    // 20 and the account number in the low 32. The constant leaves the low half zero, so the OR
    // sets the account and disturbs nothing else.
    return 0x0110000100000000ull | account;
}

const quoral::Vector4f white(1, 1, 1, 1), dim(0.6f, 0.6f, 0.6f, 1), green(0.3f, 1, 0.2f, 1),
    violet(0.5f, 0.2f, 1, 1), grey(0.5f, 0.5f, 0.5f, 1), cyan(0.2f, 1, 1, 1), red(1, 0.25f, 0.25f, 1),
    pink(1, 0.5f, 0.5f, 1);

TEST(MultiplayerWidget, RowFactsBecomeColoursMarksAndActions)
{
    struct Case {
        const char* name;
        FriendFacts facts;
        bool otherGame, hovered;
        int32_t column;
        quoral::Vector4f nameColour, inviteColour, joinColour;
        const char16_t *nameText, *inviteText, *joinText;
        FriendAction action;
    };
    // The flags stand in the order invited by us, joined us, invites us, our host. A friend who
    // joined still has the invited flag, and our host still has the invites-us flag, so the later
    // state must win when the name is coloured or marked.
    const FriendFacts none{}, invited{true, false, false, false}, joined{true, true, false, false},
        invitesUs{false, false, true, false}, host{false, false, true, true};
    // Column 0 is the invite column and column 1 the join column. Texts show only on a hovered
    // row, except that the join text stays visible for a friend who invites us. A friend in
    // another game is drawn as if not hovered, which is why the last case expects blank texts
    // although hovered is true.
    const Case cases[] = {
        {"plain, not hovered", none, false, false, 0, white, white, dim, u"Ann", u"", u"", FriendAction::invite},
        {"plain, invite column", none, false, true, 0, white, cyan, dim, u"Ann", u"invite", u"join",
         FriendAction::invite},
        {"plain, join column", none, false, true, 1, white, white, dim, u"Ann", u"invite", u"join",
         FriendAction::none},
        {"invited", invited, false, true, 0, green, red, dim, u"Ann (invited)", u"uninvite", u"join",
         FriendAction::kick},
        {"joined keeps the invitation", joined, false, true, 0, violet, red, dim, u"Ann (joined)", u"uninvite",
         u"join", FriendAction::kick},
        {"invites us, not hovered", invitesUs, false, false, 0, green, white, green, u"Ann", u"", u"join",
         FriendAction::invite},
        {"invites us, join column", invitesUs, false, true, 1, green, white, cyan, u"Ann", u"invite", u"join",
         FriendAction::join},
        {"our host, join column", host, false, true, 1, green, white, pink, u"Ann (host)", u"invite", u"leave",
         FriendAction::leave},
        {"our host, invite column", host, false, true, 0, green, cyan, red, u"Ann (host)", u"invite", u"leave",
         FriendAction::invite},
        {"in another game", none, true, true, 0, grey, white, dim, u"Ann", u"", u"", FriendAction::invite},
    };
    for (const Case& c : cases) {
        const FriendRowLook look = friendRowLook({friendId(5), u"Ann"}, c.facts, c.otherGame, c.hovered, c.column);
        EXPECT_EQ(look.nameColour, c.nameColour) << c.name;
        EXPECT_EQ(look.inviteColour, c.inviteColour) << c.name;
        EXPECT_EQ(look.joinColour, c.joinColour) << c.name;
        EXPECT_EQ(look.nameText, c.nameText) << c.name;
        EXPECT_EQ(look.inviteText, c.inviteText) << c.name;
        EXPECT_EQ(look.joinText, c.joinText) << c.name;
        // The action depends on the facts and the column alone. Hovering and the other game change
        // only the look, so the last case still yields invite while its texts are blank.
        EXPECT_EQ(friendAction(c.facts, c.column), c.action) << c.name;
    }
}

TEST(MultiplayerWidget, OnlyValidIdsAreListed)
{
    // Each id reads as two hex digits of universe, one of type, five of instance and eight of
    // account: 0x0170000100000001 is universe 1, type 7, instance 1, account 1. Which instance and
    // account are allowed depends on the type, so the table tries the same kinds of value under
    // several types.
    const struct {
        uint64_t id;
        bool valid;
    } cases[] = {
        {friendId(5), true},
        {friendId(0), false},                 // individual without an account number
        {0x0110000500000001ull, false},       // instance 5
        {0x0170000000000001ull, true},        // clan, instance 0
        {0x0170000100000001ull, false},       // clan with an instance
        {0x0130000700000001ull, true},        // game server, any instance
        {0x0130000000000000ull, false},       // game server without an account number
        {0x0100000100000001ull, false},       // account type 0
        {0x01B0000100000001ull, false},       // account type 11
        {0x0510000100000001ull, false},       // universe 5
        {0x0010000100000001ull, false},       // universe 0
        {0x01A0000900000000ull, true},        // anonymous user: no further rule
        {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidPeerId(c.id), c.valid) << std::hex << c.id;

    quoral::Engine engine;
    MultiplayerWidget& screen = *bareScreen<MultiplayerWidget>(engine, (quoral::Node*)nullptr,
                                                               (quoral::Node*)nullptr, (quoral::Node*)nullptr,
                                                               (quoral::Node*)nullptr);
    // The entry with account 0 must be dropped while the others keep their order, so "b" moves up
    // to index 1.
    screen.refill({{friendId(1), u"a"}, {friendId(0), u"bad"}, {friendId(2), u"b"}});
    ASSERT_EQ(screen.friends.size(), 2u);
    EXPECT_EQ(screen.friends[1].name, u"b");
    EXPECT_TRUE(screen.checkGame);
}

TEST(MultiplayerWidget, ScrollingAtHeight600)
{
    ScreenRig s;
    MultiplayerWidget& screen = *s.ui().multiplayerWidget;
    ASSERT_NE(screen.scrollButton, nullptr);
    quoral::Widget* thumb = screen.scrollButton->widget;
    EXPECT_EQ(screen.trackLength(), 390);
    EXPECT_EQ(screen.visibleRows(), 13);
    // Accounts count from 1 because refill drops an individual id with account 0, which would
    // leave the list one short. The thumb is placed again after each refill so that its size
    // follows the new number of friends.
    auto fill = [&](int32_t n) {
        std::vector<FriendEntry> entries;
        for (int32_t i = 1; i <= n; ++i)
            entries.push_back({friendId(uint32_t(i)), u"f"});
        screen.refill(entries);
        screen.placeScrollButton();
    };
    // Lists of up to 14 entries do not scroll. The stale offset of 3 must fall back to 0 on the
    // next scroll down instead of growing, and the thumb then fills the whole track of 390 from
    // its top at 60.
    for (int32_t n : {0, 13, 14}) {
        fill(n);
        screen.scrollOffset = 3; // left over from a longer list
        screen.scrollDown();
        EXPECT_EQ(screen.scrollOffset, 0) << n;
        EXPECT_FLOAT_EQ(thumb->getHeight(), 390) << n;
        EXPECT_FLOAT_EQ(thumb->getPosition().y, 60) << n;
    }
    fill(20);
    // More presses than the list has steps, so the offset must stop at its largest value, 6.
    for (int i = 0; i < 10; ++i)
        pressButton(screen.downButton, quoral::eventLeftPress);
    EXPECT_EQ(screen.scrollOffset, 6);
    // The arithmetic is in whole numbers: 13 * 390 / 20 gives 253, not 253.5. The thumb can then
    // travel 390 - 253 = 137, so it sits at 197 at the end of the list.
    EXPECT_FLOAT_EQ(thumb->getHeight(), 13 * 390 / 20);
    EXPECT_FLOAT_EQ(thumb->getPosition().y, 60 + (390 - 253));
    pressButton(screen.upButton, quoral::eventLeftPress);
    EXPECT_EQ(screen.scrollOffset, 5);
    // One step back from the end is five sixths of the travel: 137 * 5 / 6 truncates to 114, so
    // the thumb is at 174.
    EXPECT_FLOAT_EQ(thumb->getPosition().y, 60 + (390 - 253) * 5 / 6);
}

TEST(MultiplayerWidget, PressesOnTheHoveredRowReachTheGame)
{
    ScreenRig s;
    MultiplayerWidget& screen = *s.ui().multiplayerWidget;
    const uint64_t ann = friendId(7), bob = friendId(8);
    screen.refill({{ann, u"Ann"}, {bob, u"Bob"}});
    // The hovered cell is set by hand in place of mouse movement; the handler on the screen's own
    // node then acts on whatever row and column it finds there.
    auto press = [&](int32_t row, uint8_t column) {
        screen.hoveredRow = row;
        screen.hoveredColumn = column;
        pressButton(screen.node, quoral::eventLeftPress);
    };
    press(0, 0);
    EXPECT_EQ(s.game().friendFacts(ann), (FriendFacts{true, false, false, false}));
    {
        // Ann joins the game's host.
        Host& host = s.game().host;
        // The connections are changed under their lock, and the block ends it before friendFacts
        // is called again.
        std::lock_guard lock(host.connectionsLock);
        host.connections[ann] = std::make_unique<HostConnection>();
    }
    EXPECT_EQ(s.game().friendFacts(ann), (FriendFacts{true, true, false, false}));
    press(0, 0); // removes the friend who joined
    // Column 0 means kick for an invited friend, and it must clear the invitation as well as the
    // connection, leaving no flag set.
    EXPECT_EQ(s.game().friendFacts(ann), FriendFacts{});
    press(1, 1); // no invitation from Bob: nothing
    EXPECT_EQ(s.game().friendFacts(bob), FriendFacts{});
    // The invitation is stored under the inviter's id with the current reading of the client's own
    // clock. It turns the same press on the join column from no action into joining Bob's host.
    s.game().client.invitations[bob] = s.game().client.clock();
    press(1, 1);
    EXPECT_TRUE(s.game().friendFacts(bob).ourHost);
    press(1, 1); // leave: back to the own host
    EXPECT_FALSE(s.game().friendFacts(bob).ourHost);
    // With two friends listed, 5 is past the end and -1 means no row; both must be ignored without
    // touching the facts.
    press(5, 0); // no such row
    press(-1, 0);
    EXPECT_EQ(s.game().friendFacts(ann), FriendFacts{});

    // "/check" flips the screen's switch and says so.
    s.game().runChatLine(u"/check");
    EXPECT_FALSE(screen.checkGame);
}

} // namespace
