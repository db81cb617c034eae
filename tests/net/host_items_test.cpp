// A player's item requests against the copies of its inventory its client
// sends.
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zarn;
using nettest::friendId;
using nettest::HostFixture;
using nettest::playerAt;

using HostItems = HostFixture;

constexpr int32_t dropSound = 60;

// A throw lands when its item was in the copy the request was made from,
// sent as the client sends it: the copy without the item, then the request.
TEST_F(HostItems, AThrowIsCheckedAgainstTheCopyThatHeldItsItem)
{
    const int64_t a = joined(*friendPeer);
    Item stone;
    stone.type = 13;
    stone.subtype = 1;
    Item sword;
    sword.type = 3;
    sword.rarity = 4;
    Inventory carried;
    carried.add(stone, 1);
    peerSends(*friendPeer, inventoryMessage(carried));
    EntityData alive = playerAt(0);
    alive.health = 100.0f;
    appears(*friendPeer, a, alive);

    // The client's own copy has lost the item before it sends the request.
    const Inventory emptied;
    auto throwsLanded = [&](const Item& item) {
        Interaction toss;
        toss.kind = Interaction::throwItem;
        toss.item = item;
        peerSends(*friendPeer, inventoryMessage(emptied));
        peerSends(*friendPeer, interactionMessage(toss));
        tick();
        std::lock_guard lock(host->world.mainMutex());
        auto& sounds = host->connections.at(friendId)->pending.sounds;
        const auto landed = std::count_if(sounds.begin(), sounds.end(),
                                          [](const SoundEvent& s) { return s.soundId == dropSound; });
        sounds.clear();
        return landed;
    };
    auto held = [&](const Item& item) {
        std::lock_guard lock(host->world.mainMutex());
        return creature(a)->inventory.count(item);
    };
    EXPECT_EQ(throwsLanded(stone), 1); // the last one it had
    EXPECT_EQ(held(stone), 0);
    EXPECT_EQ(throwsLanded(stone), 0); // none left in any copy
    EXPECT_EQ(throwsLanded(sword), 0); // never in a copy at all
}

} // namespace
