// The zone lists a host sends, held to what the client keeps of them.
#include "net/received_zone_lists.h"
#include "world/zone_key.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zarn {
namespace {

constexpr ZoneListBounds smallBounds{3, 4, 8};

ZoneObjectsUpdate objectsOf(int32_t zoneX, size_t count)
{
    std::vector<ZoneObject> objects(count);
    for (size_t i = 0; i < count; ++i)
        objects[i].kind = static_cast<uint32_t>(i + 1);
    return {zoneX, 0, std::move(objects)};
}

ZoneGroundItemsUpdate groundItemsOf(int32_t zoneX, size_t count)
{
    return {zoneX, 0, std::vector<GroundItem>(count)};
}

std::vector<int32_t> zonesOf(const std::vector<ZoneObjectsUpdate>& lists)
{
    std::vector<int32_t> zones;
    for (const ZoneObjectsUpdate& list : lists)
        zones.push_back(list.zoneX);
    return zones;
}

TEST(ReceivedZoneLists, AListLongerThanAZoneHoldsKeepsItsFirstEntries)
{
    WorldUpdate batch;
    batch.objectUpdates = {objectsOf(1, 5), objectsOf(2, 2)};
    batch.groundItemUpdates = {groundItemsOf(3, 4)};
    EXPECT_EQ(holdReceivedZoneLists(batch, {}, smallBounds), 2u);
    ASSERT_EQ(zonesOf(batch.objectUpdates), (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(batch.objectUpdates[0].objects.size(), 3u);
    EXPECT_EQ(batch.objectUpdates[0].objects[2].kind, 3u);
    EXPECT_EQ(batch.objectUpdates[1].objects.size(), 2u);
    EXPECT_EQ(batch.groundItemUpdates.at(0).groundItems.size(), 3u);
}

// The lists already waiting count toward the totals; a list past them is
// dropped whole, and its zone no longer counts as answered in its message,
// so the client asks for it again. Later lists that still fit are kept.
TEST(ReceivedZoneLists, ListsPastTheTotalsAreDroppedAndTheirZonesAskedForAgain)
{
    WorldUpdate batch;
    batch.objectUpdates = {objectsOf(1, 3), objectsOf(2, 3)};
    batch.syncedZones = {zoneKey(1, 0), zoneKey(2, 0), zoneKey(9, 0)};
    const ZoneListMarks waiting = ZoneListMarks::of(batch);
    EXPECT_EQ(holdReceivedZoneLists(batch, {}, smallBounds), 0u) << "within the bounds";

    batch.objectUpdates.push_back(objectsOf(5, 3)); // 9 entries: past the total
    batch.objectUpdates.push_back(objectsOf(6, 1));
    batch.groundItemUpdates = {groundItemsOf(7, 0), groundItemsOf(8, 0)}; // the fifth list is past the count
    batch.syncedZones.insert(batch.syncedZones.end(), {zoneKey(5, 0), zoneKey(6, 0), zoneKey(7, 0), zoneKey(8, 0),
                                                       zoneKey(1, 0)});
    EXPECT_EQ(holdReceivedZoneLists(batch, waiting, smallBounds), 2u);
    EXPECT_EQ(zonesOf(batch.objectUpdates), (std::vector<int32_t>{1, 2, 6}));
    ASSERT_EQ(batch.groundItemUpdates.size(), 1u);
    EXPECT_EQ(batch.groundItemUpdates[0].zoneX, 7);
    EXPECT_EQ(batch.syncedZones, (std::vector<int64_t>{zoneKey(1, 0), zoneKey(2, 0), zoneKey(9, 0), zoneKey(6, 0),
                                                        zoneKey(7, 0), zoneKey(1, 0)}));
}

TEST(ReceivedZoneLists, TheBoundsHoldWhateverAHostSends)
{
    const ZoneListBounds bounds;
    WorldUpdate batch;
    batch.groundItemUpdates.push_back(groundItemsOf(0, bounds.entriesPerList + 1000));
    for (int32_t zone = 1; zone <= static_cast<int32_t>(bounds.lists) + 100; ++zone)
        batch.objectUpdates.push_back(objectsOf(zone, 1));
    holdReceivedZoneLists(batch, {});
    size_t lists = 0, entries = 0;
    for (const ZoneObjectsUpdate& list : batch.objectUpdates) {
        ++lists;
        entries += list.objects.size();
        EXPECT_LE(list.objects.size(), bounds.entriesPerList);
    }
    for (const ZoneGroundItemsUpdate& list : batch.groundItemUpdates) {
        ++lists;
        entries += list.groundItems.size();
        EXPECT_LE(list.groundItems.size(), bounds.entriesPerList);
    }
    EXPECT_EQ(lists, bounds.lists);
    EXPECT_LE(entries, bounds.entries);
}

} // namespace
} // namespace zarn
