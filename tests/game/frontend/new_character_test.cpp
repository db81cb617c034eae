/*
 * Checks what a new character is given and how the game treats the player's friends. The first
 * half outfits the local player of a running game for a class and an account, then reads back
 * equipment, bags, recipes and the modifiers drawn for the kit. The second half hands the game a
 * fake peer service: the game registers a handler with it, the test calls that handler as a peer
 * would, and the fake notes who was accepted. Player state is shared with the game, so changes to
 * it are made under the world's main mutex.
 */
#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "game/game.h"
#include "platform/online/peer_transport.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// The modifiers of the kit in the order they are drawn: hands, chest, then
// the carried gear.
std::vector<int32_t> kitModifiers(const zarn::Creature& player)
{
    // The order matters because a test compares the first entry with the generator's first draw.
    // Empty slots are left out, so the length varies by class.
    std::vector<int32_t> modifiers;
    for (int slot : {zarn::kSlotLeftHand, zarn::kSlotRightHand, zarn::kSlotChest})
        if (player.entity.equipment[size_t(slot)].type != 0)
            modifiers.push_back(player.entity.equipment[size_t(slot)].modifier);
    // Only type 3 counts here; potions in the bags are passed over.
    for (const zarn::ItemBag& bag : player.inventory.bags)
        for (const zarn::ItemStack& stack : bag)
            if (stack.count > 0 && stack.item.type == 3)
                modifiers.push_back(stack.item.modifier);
    return modifiers;
}

// Sums over stacks, since equal items may lie in several of them.
int32_t carried(const zarn::Creature& player, uint8_t type, int32_t subtype)
{
    int32_t n = 0;
    for (const zarn::ItemBag& bag : player.inventory.bags)
        for (const zarn::ItemStack& stack : bag)
            if (stack.item.type == type && stack.item.subtype == subtype)
                n += stack.count;
    return n;
}

// A started game whose local player can be outfitted again and again, so that classes and accounts
// can be compared within one world.
struct Outfitted {
    GameRig rig;
    Outfitted() { rig.start(); }
    zarn::Creature& outfit(int32_t classId, int64_t account)
    {
        // Held over both the preparation and the outfitting, as the player belongs to the shared
        // world. Class, account and land must be set first: the kit, its modifiers and its cells
        // are read from them.
        std::lock_guard guard(rig.world.mainMutex());
        zarn::Creature& player = *rig.world.localPlayer;
        player.entity.classId = uint8_t(classId);
        player.accountId() = account;
        // An unusual land with a negative coordinate, so that an item left at cell 0, 0 or with a
        // lost sign is noticed.
        player.entity.currentLand = {5, -6};
        rig.game->outfitNewCharacter();
        return player;
    }
};

TEST(NewCharacter, EachClassGetsItsKitPotionsAndRecipes)
{
    // Gear maps type and subtype to the number carried in the bags, apart from what is worn. Class
    // 0 gets no gear at all, yet still potions and recipes. For classes 2 to 4 the chest material
    // is also that of their yarn recipe.
    const struct {
        int32_t classId;
        int32_t mainHand, otherHand;
        uint8_t chestMaterial;
        std::map<std::pair<uint8_t, int32_t>, int32_t> gear;
        size_t recipes;
    } cases[] = {
        {1, 17, 0, 1, {{{3, 0}, 2}, {{3, 13}, 1}}, 20},
        {2, 6, 0, 27, {{{3, 7}, 1}, {{3, 8}, 1}}, 21},
        {3, 10, 0, 26, {{{3, 12}, 2}, {{3, 11}, 1}}, 21},
        {4, 3, 3, 28, {{{3, 4}, 2}, {{3, 5}, 1}}, 21},
        {0, 0, 0, 0, {}, 20},
    };
    // One player goes through all the classes, so outfitting must replace the earlier kit: if it
    // added to it, the second class would hold ten potions instead of five.
    Outfitted o;
    for (const auto& c : cases) {
        const zarn::Creature& player = o.outfit(c.classId, 77);
        const auto& gear = player.entity.equipment;
        EXPECT_EQ(gear[zarn::kSlotRightHand].subtype, c.mainHand) << c.classId;
        EXPECT_EQ(gear[zarn::kSlotRightHand].type, c.mainHand ? 3 : 0) << c.classId;
        EXPECT_EQ(gear[zarn::kSlotLeftHand].subtype, c.otherHand) << c.classId;
        EXPECT_EQ(gear[zarn::kSlotChest].material, c.chestMaterial) << c.classId;
        for (const auto& [item, count] : c.gear)
            EXPECT_EQ(carried(player, item.first, item.second), count) << c.classId << " " << item.second;
        EXPECT_EQ(carried(player, 1, 1), 5) << c.classId;
        ASSERT_EQ(player.inventory.bags.size(), 6u);
        EXPECT_EQ(player.player->items.size(), c.recipes) << c.classId;
        EXPECT_FLOAT_EQ(player.entity.health, player.maxHitPoints());
        if (c.mainHand) {
            EXPECT_EQ(gear[zarn::kSlotRightHand].cellX, 5);
            EXPECT_EQ(gear[zarn::kSlotRightHand].cellY, -6);
        }
    }
}

TEST(NewCharacter, TheModifiersFollowTheAccount)
{
    // The same class and account must give the same modifiers even after another class was
    // outfitted in between, so no generator state may carry over from one outfitting to the next.
    // The other account differs only in its last digit.
    Outfitted o;
    const auto first = kitModifiers(o.outfit(4, 0x110000100000abcLL));
    const auto changedClass = kitModifiers(o.outfit(1, 0x110000100000abcLL));
    const auto again = kitModifiers(o.outfit(4, 0x110000100000abcLL));
    const auto other = kitModifiers(o.outfit(4, 0x110000100000abdLL));
    // Both hands, the chest and three carried pieces; the two equal ones among these lie in
    // separate stacks, each with its own modifier.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(again, first);
    EXPECT_NE(other, first);
    EXPECT_NE(changedClass, first);
    // The first draw of the generator seeded with the account's low 32 bits.
    zarn::srand(0x00000abcu);
    // Class 4 has a weapon in its left hand, so the first entry is that weapon's modifier, taken
    // from the draw unchanged.
    EXPECT_EQ(first[0], zarn::rand());
}

TEST(NewCharacter, RecipesAreGrantedOnce)
{
    GameRig rig;
    rig.start();
    std::lock_guard guard(rig.world.mainMutex());
    zarn::Creature& player = *rig.world.localPlayer;
    player.entity.classId = 2;
    // Emptied so that the counts below come from the grants alone.
    player.player->items.clear();
    rig.game->grantStartingRecipes(3);
    ASSERT_EQ(player.player->items.size(), 7u);
    EXPECT_EQ(player.player->items[0].rarity, 3);
    // Rarity 3 is already known and adds nothing; rarity 0 then adds the 21 recipes of class 2,
    // and its own repeat adds none, which leaves 28.
    rig.game->grantStartingRecipes(3);
    rig.game->grantStartingRecipes(0);
    EXPECT_EQ(player.player->items.size(), 7u + 21u);
    rig.game->grantStartingRecipes(0);
    EXPECT_EQ(player.player->items.size(), 28u);
}

// The peer services as the tests set them: a friends list, who was
// accepted, and the handler the game registered.
class FakePeers : public platform::PeerTransport {
public:
    std::vector<platform::PeerId> friends;
    std::map<platform::PeerId, std::string> names;
    // Lets a test report a count that disagrees with the list, such as the -1 used below for a
    // service that has no list to give.
    int reportedCount = -2; // -2: the list's size
    std::vector<platform::PeerId> accepted;
    std::function<void(platform::PeerId)> handler;

    platform::PeerId localId() const override { return 1; }
    int friendCount() const override { return reportedCount == -2 ? int(friends.size()) : reportedCount; }
    // Throws when the index lies outside the list, so a game that asks too far fails the test.
    platform::PeerId friendByIndex(int index) const override { return friends.at(size_t(index)); }
    std::string personaName(platform::PeerId peer) const override
    {
        const auto found = names.find(peer);
        return found == names.end() ? "" : found->second;
    }
    bool isPlayingThisGame(platform::PeerId) const override { return true; }
    void setSessionRequestHandler(std::function<void(platform::PeerId)> h) override { handler = std::move(h); }
    void runCallbacks() override {}
    bool acceptSession(platform::PeerId peer) override
    {
        accepted.push_back(peer);
        return true;
    }
    bool sendPacket(platform::PeerId, const void*, uint32_t, int) override { return false; }
    bool isPacketAvailable(uint32_t&, int) override { return false; }
    bool readPacket(void*, uint32_t, uint32_t&, platform::PeerId&, int) override { return false; }
};

// Universe 1, type 1 and instance 1, with accounts 0x11 and 0x22; the id after these differs in
// form only by its instance.
constexpr uint64_t friendA = 0x0110000100000011ull;
constexpr uint64_t friendB = 0x0110000100000022ull;
constexpr uint64_t badInstance = 0x0110000500000033ull; // instance 5

TEST(FriendsList, OnlyFriendsRequestsAreAccepted)
{
    // Declared before the rig and so destroyed after it: the game holds a pointer to it and still
    // calls it to unregister.
    FakePeers peers;
    peers.friends = {friendA, badInstance, friendB};
    GameRig rig;
    zarn::GameSetup setup;
    setup.peers = &peers;
    rig.start({}, std::move(setup));
    ASSERT_TRUE(peers.handler);
    // Being on the list is not enough, as badInstance shows, and neither is a well-formed id, as
    // the stranger 0x44 shows.
    const struct {
        uint64_t requester;
        bool accepted;
    } cases[] = {{friendA, true}, {friendB, true}, {badInstance, false}, {0x0110000100000044ull, false}, {0, false}};
    for (const auto& c : cases) {
        // Cleared for each request, or an earlier acceptance would be counted again.
        peers.accepted.clear();
        peers.handler(c.requester);
        EXPECT_EQ(peers.accepted, c.accepted ? std::vector<platform::PeerId>{c.requester}
                                             : std::vector<platform::PeerId>{})
            << std::hex << c.requester;
    }
    rig.game.reset();
    EXPECT_FALSE(peers.handler) << "the game unregisters when it goes";
}

TEST(FriendsList, ListsValidFriendsInOrderWithTheirNames)
{
    FakePeers peers;
    peers.friends = {friendB, badInstance, friendA};
    // Names arrive as UTF-8 and are kept as UTF-16: the bytes c3 a9 become U+00E9 and e2 82 ac
    // become U+20AC.
    peers.names = {{friendA, "Ann"}, {friendB, "B\xc3\xa9\xe2\x82\xac"}, {badInstance, "Bad"}};
    GameRig rig;
    zarn::GameSetup setup;
    setup.peers = &peers;
    rig.start({}, std::move(setup));
    rig.game->refreshFriendList();
    const std::vector<zarn::FriendEntry> wanted = {{friendB, u"B\u00e9\u20ac"}, {friendA, u"Ann"}};
    EXPECT_EQ(rig.game->friendList, wanted);
    EXPECT_EQ(rig.game->friendEntries(), wanted) << "the multiplayer screen shows the same list";
    // A negative count must empty the list already held, and with it the right of friendA to
    // connect.
    peers.reportedCount = -1;
    rig.game->refreshFriendList();
    EXPECT_TRUE(rig.game->friendList.empty());
    peers.handler(friendA);
    EXPECT_TRUE(peers.accepted.empty()) << "no friends, nobody accepted";
}

} // namespace
