// Whole messages: fixed layouts, compressed payloads behind their length,
// and the limits on what a peer can make a reader hold.
#include "net/creature_delta.h"
#include "net/payloads.h"
#include "net/record_codecs.h"
#include "tests/net/wire_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <limits>

namespace {

using namespace zarn;
using nettest::Bytes;

// The message with its cursor after the id, as a dispatcher leaves it.
ByteBuffer afterId(ByteBuffer message)
{
    // The id is a 32-bit integer, so the body starts at byte 4. The message was passed by value,
    // so the caller's copy keeps its cursor.
    message.cursor = 4;
    return message;
}

TEST(Payloads, FixedLayouts)
{
    EXPECT_EQ(inviteMessage().data, Bytes().i32(0).i32(100001).bytes);
    EXPECT_EQ(versionMismatchMessage().data, Bytes().i32(24).i32(100001).bytes);
    EXPECT_EQ(messageOf(MessageLeave).data, Bytes().i32(2).bytes);
    EXPECT_EQ(joinAcceptedMessage(3).data, Bytes().i32(4).i64(3).bytes);
    EXPECT_EQ(zoneRequestMessage(-2, 7).data, Bytes().i32(15).i32(-2).i32(7).bytes);
    EXPECT_EQ(chatMessage(5, u"hi").data, Bytes().i32(14).i64(5).i32(2).i16('h').i16('i').bytes);
    // A request shares id 14 with the chat line above but carries no speaker, so a reader must
    // know which of the two layouts to expect. The length counts UTF-16 units, not bytes.
    EXPECT_EQ(chatRequestMessage(u"hi").data, Bytes().i32(14).i32(2).i16('h').i16('i').bytes);
    EXPECT_EQ(hitMessage(HitRecord{}).size(), 4 + 72);
    EXPECT_EQ(interactionMessage(Interaction{}).size(), 4 + 200);
}

TEST(Payloads, ClockTimeIsTruncatedTowardZero)
{
    // -0.9 becomes 0 where rounding down would give -1. Floats near 86.4 million are 8 apart, so
    // 86399999 is already 86400000 before the conversion, and the milliseconds can equal a whole
    // day. Casting NaN to an integer is undefined in C++, so the conversion has to settle on a
    // value itself, here the smallest.
    const struct {
        float time;
        int32_t ms;
    } cases[] = {{1234.9f, 1234}, {0.4f, 0}, {-0.9f, 0}, {86399999.0f, 86400000},
                 {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int32_t>::min()}};
    for (const auto& c : cases) {
        ByteBuffer m = afterId(worldClockMessage(3, c.time));
        int32_t day = 0, ms = 0;
        m.readInt32(day);
        m.readInt32(ms);
        EXPECT_EQ(day, 3);
        EXPECT_EQ(ms, c.ms) << c.time;
    }
}

TEST(Payloads, CompressedPayloadsCarryTheirLength)
{
    WorldUpdate u;
    u.greetings = {4, 5};
    u.newDays = {0};
    ByteBuffer m = afterId(worldUpdateMessage(u));
    int32_t length = 0;
    m.readInt32(length);
    EXPECT_EQ(length, m.remaining());
    // Back to just after the id, because readWorldUpdate reads the length itself.
    m.cursor = 4;
    WorldUpdate back;
    // The reader appends to the lists it is given, so several messages can gather in one update;
    // the 1 must survive in front.
    back.greetings = {1};
    ASSERT_TRUE(readWorldUpdate(m, back));
    EXPECT_EQ(back.greetings, (std::vector<int64_t>{1, 4, 5}));
    EXPECT_EQ(back.newDays, std::vector<int32_t>{0});

    EntityData state;
    state.level = 7;
    // The message holds the change from the first state to the second, so the receiver must apply
    // it to a state equal to the first, here a default one.
    ByteBuffer c = afterId(creatureUpdateMessage(9, EntityData{}, state, false));
    int64_t id = 0;
    ByteBuffer delta;
    // Reading only unpacks the id and the delta; no entity changes until readCreatureDelta runs.
    ASSERT_TRUE(readCreatureUpdate(c, id, delta));
    EXPECT_EQ(id, 9);
    EntityData applied;
    readCreatureDelta(delta, applied);
    EXPECT_EQ(applied.level, 7);
}

TEST(Payloads, BadCompressedPayloadsAreDropped)
{
    const ByteBuffer good = afterId(worldUpdateMessage(WorldUpdate{}));
    std::vector<ByteBuffer> bad;
    for (int32_t length : {0, -1, 1 << 30}) {
        ByteBuffer m = messageOf(MessageWorldUpdate);
        m.writeInt32(length);
        // Skips the 4-byte id and 4-byte length of the good message, so the compressed stream is
        // intact and only the length in front of it is wrong.
        m.write(good.data.data() + 8, good.size() - 8);
        bad.push_back(afterId(m));
    }
    ByteBuffer damaged = good;
    // Byte 9 is the second byte of the compressed stream, so the length still matches and the
    // inflating itself has to fail.
    damaged.data[9] ^= 0xFF;
    bad.push_back(damaged);
    bad.push_back(afterId(messageOf(MessageWorldUpdate))); // no length at all
    for (size_t i = 0; i < bad.size(); ++i) {
        WorldUpdate into;
        // An entry already there shows that a refused message neither adds to the update nor
        // clears it.
        into.greetings = {1};
        EXPECT_FALSE(readWorldUpdate(bad[i], into)) << i;
        EXPECT_EQ(into.greetings.size(), 1u);
    }

    // A stream that inflates beyond a creature update's largest size.
    ByteBuffer bomb;
    // Equal bytes compress to very little, so the size of the message gives no warning; the limit
    // has to hold on the inflated size, here one byte over.
    bomb.data.assign(maxCreatureUpdateSize + 1, 0);
    ByteBuffer m = messageOf(MessageCreatureUpdate);
    ASSERT_TRUE(appendCompressed(m, bomb));
    m.cursor = 4;
    int64_t id = 0;
    ByteBuffer delta;
    EXPECT_FALSE(readCreatureUpdate(m, id, delta));
}

TEST(Payloads, ChatText)
{
    std::u16string text;
    ByteBuffer ok = afterId(chatRequestMessage(u"well met"));
    ASSERT_TRUE(readChatText(ok, text));
    EXPECT_EQ(text, u"well met");

    ByteBuffer empty = afterId(chatRequestMessage(u""));
    EXPECT_FALSE(readChatText(empty, text));

    ByteBuffer cut = afterId(chatRequestMessage(u"well met"));
    // The length still promises 8 units, 16 bytes, but 15 are left, so the last unit is half
    // there.
    cut.data.pop_back();
    EXPECT_FALSE(readChatText(cut, text));

    ByteBuffer huge = messageOf(MessageChat);
    // The claimed text would take 2 GiB, with a single unit behind it; the length must be checked
    // before any room is made for it.
    huge.writeInt32(1 << 30);
    huge.writeInt16('a');
    huge.cursor = 4;
    EXPECT_FALSE(readChatText(huge, text));

    // A line longer than the limit is cut, both ways.
    const std::u16string longLine(maxChatLength + 10, u'z');
    ByteBuffer sent = afterId(chatRequestMessage(longLine));
    int32_t n = 0;
    sent.readInt32(n);
    EXPECT_EQ(n, maxChatLength);
    // Built by hand, because chatRequestMessage would already have cut the line and the reader's
    // own limit would go untested.
    ByteBuffer raw = messageOf(MessageChat);
    raw.writeInt32(static_cast<int32_t>(longLine.size()));
    for (char16_t u : longLine)
        raw.writeInt16(static_cast<int16_t>(u));
    raw.cursor = 4;
    ASSERT_TRUE(readChatText(raw, text));
    EXPECT_EQ(text.size(), static_cast<size_t>(maxChatLength));
    // The ten units past the limit are read and thrown away, so the cursor still ends at the end
    // of the message.
    EXPECT_EQ(raw.remaining(), 0);
}

TEST(Payloads, InventoriesRoundTripAndOversizedOnesAreDropped)
{
    Item sword;
    sword.type = 3;
    sword.upgradeCount = 2;
    Item herb;
    herb.type = 13;
    Inventory inventory;
    inventory.add(sword, 1);
    inventory.add(herb, 7);
    inventory.money = 12;
    inventory.secondCounter = -3;
    inventory.heldStack = {2, herb};
    ByteBuffer message = inventoryMessage(inventory);
    message.cursor = 4;
    Inventory read;
    ASSERT_TRUE(readInventory(message, read));
    EXPECT_EQ(read.bags.size(), inventory.bags.size());
    EXPECT_EQ(read.count(sword), 1);
    EXPECT_EQ(read.count(herb), 7);
    EXPECT_EQ(read.money, 12);
    EXPECT_EQ(read.secondCounter, -3);
    EXPECT_EQ(read.heldStack.count, 2);

    // What a peer cannot make us hold: too many bags or stacks, or a cut
    // message; the inventory read into is left alone.
    auto raw = [](int32_t bags, int32_t stacksInFirst, bool cut) {
        ByteBuffer payload;
        // This leading 1 is read back as the money, which tells a message that was taken from the
        // 12 already in the inventory.
        payload.writeInt32(1);
        payload.writeInt32(0);
        payload.writeInt32(0);
        std::vector<uint8_t> item(Item::byteSize, 0);
        payload.write(item.data(), static_cast<int32_t>(item.size()));
        payload.writeInt32(bags);
        if (bags > 0) {
            payload.writeInt32(stacksInFirst);
            // The stack count above is only a claim: at most two stacks follow it, and none for a
            // negative count.
            for (int32_t i = 0; i < std::min(stacksInFirst, 2); ++i) {
                payload.writeInt32(1);
                payload.write(item.data(), static_cast<int32_t>(item.size()));
            }
            for (int32_t b = 1; b < bags; ++b)
                payload.writeInt32(0);
        }
        // Cut before compressing, so the stream inflates without error and the shortage shows only
        // when the fields are read. In the case below the second bag's count keeps one of its four
        // bytes.
        if (cut)
            payload.data.resize(payload.data.size() - 3);
        ByteBuffer m = messageOf(MessageInventory);
        appendCompressed(m, std::move(payload));
        m.cursor = 4;
        return m;
    };
    struct Case {
        const char* what;
        int32_t bags;
        int32_t stacks;
        bool cut;
        bool taken;
    };
    // The largest number of bags is still taken and one more is refused, so the limit is
    // inclusive.
    for (const Case& c : {Case{"plain", 2, 2, false, true}, Case{"most bags", maxInventoryBags, 0, false, true},
                          Case{"a bag too many", maxInventoryBags + 1, 0, false, false},
                          Case{"negative bags", -1, 0, false, false},
                          Case{"a stack too many", 1, maxInventoryStacks + 1, false, false},
                          Case{"negative stacks", 1, -1, false, false}, Case{"cut short", 2, 2, true, false}}) {
        ByteBuffer m = raw(c.bags, c.stacks, c.cut);
        // Starts as a copy of the filled inventory, so a reader that wrote fields before finding
        // the fault would lose the 12.
        Inventory into = inventory;
        EXPECT_EQ(readInventory(m, into), c.taken) << c.what;
        EXPECT_EQ(into.money, c.taken ? 1 : 12) << c.what;
    }
}

} // namespace
