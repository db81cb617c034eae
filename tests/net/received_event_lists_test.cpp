// The event lists a host sends, held to what the client keeps of them.
#include "net/received_event_lists.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

constexpr EventListBounds tightBound{10};

// A message's lists added to the batch after `marks` were taken: three
// hits, two block changes, a zone answered with its list, a greeting.
void addEventMessage(WorldUpdate& batch)
{
    batch.hits.resize(batch.hits.size() + 3);
    batch.blockChanges.resize(batch.blockChanges.size() + 2);
    batch.syncedZones.push_back(7);
    batch.objectUpdates.emplace_back(7, 0, std::vector<ZoneObject>(4));
    batch.greetings.push_back(42);
}

// Messages are held whole while the batch's event entries stay within the
// bound (the zone lists' own entries do not count toward it); the message
// that passes it is dropped whole, its zone list too, and what came before
// it stays; a later message that fits is held.
TEST(ReceivedEventLists, TheMessageThatPassesTheBoundIsDroppedWhole)
{
    WorldUpdate batch;
    const WorldUpdateMarks first = WorldUpdateMarks::of(batch);
    addEventMessage(batch);
    EXPECT_EQ(holdReceivedEventLists(batch, first, tightBound), 0u) << "7 of 10";

    const WorldUpdateMarks second = WorldUpdateMarks::of(batch);
    addEventMessage(batch);
    EXPECT_EQ(holdReceivedEventLists(batch, second, tightBound), 8u) << "its 7 entries and its zone list";
    EXPECT_EQ(batch.hits.size(), 3u);
    EXPECT_EQ(batch.blockChanges.size(), 2u);
    EXPECT_EQ(batch.syncedZones.size(), 1u);
    EXPECT_EQ(batch.objectUpdates.size(), 1u) << "the dropped message's zone list goes with it";
    EXPECT_EQ(batch.greetings.size(), 1u);

    const WorldUpdateMarks third = WorldUpdateMarks::of(batch);
    batch.sounds.resize(3);
    EXPECT_EQ(holdReceivedEventLists(batch, third, tightBound), 0u) << "10 of 10";
    EXPECT_EQ(batch.sounds.size(), 3u);
}

} // namespace
} // namespace zarn
