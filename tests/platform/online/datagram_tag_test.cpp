// The tag every datagram of a proven link carries: made by one end, taken
// once by the other, and by nothing else.
#include "platform/online/datagram_tag.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

namespace {

namespace hs = platform::online::handshake;
using platform::online::DatagramTag;

struct Ends {
    Ends()
    {
        EXPECT_GE(sodium_init(), 0);
        const hs::Ephemeral a, b;
        dialler = std::make_unique<DatagramTag>(*hs::sessionKeys(hs::Role::dialler, a, b.publicKey()));
        listener = std::make_unique<DatagramTag>(*hs::sessionKeys(hs::Role::listener, b, a.publicKey()));
    }
    std::unique_ptr<DatagramTag> dialler, listener;
};

// A datagram as ENet writes one, the trailer after it.
std::vector<uint8_t> tagged(DatagramTag& by, size_t size, uint8_t fill = 0x5A)
{
    std::vector<uint8_t> d(size + DatagramTag::trailerSize, fill);
    d[0] = 0x80;
    by.sign(d.data(), size);
    return d;
}

bool takes(DatagramTag& tag, const std::vector<uint8_t>& d) { return tag.verify(d.data(), d.size()); }

TEST(DatagramTag, OnlyTheOtherEndOfTheLinkTakesADatagramAndOnlyAsSent)
{
    Ends link, another;
    struct Case {
        const char* what;
        size_t flip; // the byte changed, from the end of the datagram back; 0 for none
        DatagramTag* by;
        DatagramTag* at;
        bool taken;
    };
    const size_t size = 1200;
    const size_t whole = size + DatagramTag::trailerSize;
    const Case cases[] = {
        {"as sent", 0, link.dialler.get(), link.listener.get(), true},
        {"the other way", 0, link.listener.get(), link.dialler.get(), true},
        {"the header changed", whole, link.dialler.get(), link.listener.get(), false},
        {"a command changed", whole / 2, link.dialler.get(), link.listener.get(), false},
        {"the counter changed", DatagramTag::trailerSize, link.dialler.get(), link.listener.get(), false},
        {"the tag changed", 1, link.dialler.get(), link.listener.get(), false},
        {"sent back to its sender", 0, link.dialler.get(), link.dialler.get(), false},
        {"from another link", 0, another.dialler.get(), link.listener.get(), false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> d = tagged(*c.by, size);
        if (c.flip)
            d[d.size() - c.flip] ^= 0x04;
        EXPECT_EQ(takes(*c.at, d), c.taken) << c.what;
    }
    // Nothing refused took a counter: the next one sent is taken.
    EXPECT_TRUE(takes(*link.listener, tagged(*link.dialler, size)));
    const std::vector<uint8_t> shortOnes[] = {{}, std::vector<uint8_t>(DatagramTag::trailerSize - 1, 0)};
    for (const auto& d : shortOnes)
        EXPECT_FALSE(takes(*link.listener, d));
    EXPECT_TRUE(takes(*link.listener, tagged(*link.dialler, 0))) << "a trailer alone covers nothing but itself";
}

TEST(DatagramTag, EachDatagramIsTakenOnceInAnyOrderWithinItsWindow)
{
    Ends link;
    std::vector<std::vector<uint8_t>> sent;
    for (int i = 0; i < 200; ++i)
        sent.push_back(tagged(*link.dialler, 40, uint8_t(i)));
    struct Step {
        int counter;
        bool taken;
    };
    // Counters as they arrive: late ones within 64 of the highest are taken
    // once, older ones and repeats never.
    const Step steps[] = {
        {0, true},   {0, false},  {2, true},   {1, true},   {1, false}, {2, false}, {70, true},
        {6, true},   {5, false},  {7, true},   {6, false},  {69, true}, {3, false}, {199, true},
        {135, true}, {134, false}, {198, true}, {70, false}, {199, false},
    };
    for (const Step& s : steps)
        EXPECT_EQ(takes(*link.listener, sent[size_t(s.counter)]), s.taken) << "counter " << s.counter;
}

} // namespace
