/*
 * Trims the zone lists that one message added to a batch, so that the lists waiting there stay
 * within the bounds. Lists from before the marks are only counted; newer ones are cut, kept or
 * dropped in order, object lists first and ground items with what is left. Both passes share the
 * running totals and a set of refused zones, whose keys are finally taken out of the new synced
 * zones.
 */
#include "net/received_zone_lists.h"

#include "world/zone_key.h"

#include <algorithm>
#include <set>

namespace zarn {
namespace {

struct Totals {
    size_t lists = 0;
    size_t entries = 0;
};

// Stops at the shorter of `end` and the vector, so a mark past the end does no harm.
template <typename Update, typename Record>
void countHeld(const std::vector<Update>& lists, size_t end, std::vector<Record> Update::*list, Totals& totals)
{
    for (size_t i = 0; i < end && i < lists.size(); ++i) {
        ++totals.lists;
        totals.entries += (lists[i].*list).size();
    }
}

// Holds the lists from `from` on, keeping their order; the zones of the
// lists dropped whole go into `refused`. Answers how many lists were cut
// or dropped.
template <typename Update, typename Record>
size_t holdNewLists(std::vector<Update>& lists, size_t from, std::vector<Record> Update::*list,
                    const ZoneListBounds& bounds, Totals& totals, std::set<ZoneKey>& refused)
{
    size_t held = 0;
    // The next slot to fill; kept lists move down over dropped ones.
    size_t kept = std::min(from, lists.size());
    for (size_t i = kept; i < lists.size(); ++i) {
        Update& update = lists[i];
        std::vector<Record>& records = update.*list;
        const bool cut = records.size() > bounds.entriesPerList;
        if (cut)
            records.resize(bounds.entriesPerList);
        // The list is counted at its length after the cut. With 262,000 entries held, a list of
        // 200 is refused, yet a later one of 100 still fits.
        if (totals.lists >= bounds.lists || totals.entries + records.size() > bounds.entries) {
            refused.insert(zoneKey(update.zoneX, update.zoneY));
            ++held;
            continue;
        }
        // Reached only by kept lists, so one that was cut and then dropped counts once.
        held += cut ? 1 : 0;
        ++totals.lists;
        totals.entries += records.size();
        // Skips moving a list onto itself.
        if (kept != i)
            lists[kept] = std::move(update);
        ++kept;
    }
    lists.resize(kept);
    return held;
}

} // namespace

ZoneListMarks ZoneListMarks::of(const WorldUpdate& batch)
{
    return {batch.objectUpdates.size(), batch.groundItemUpdates.size(), batch.syncedZones.size()};
}

size_t holdReceivedZoneLists(WorldUpdate& batch, const ZoneListMarks& from, const ZoneListBounds& bounds)
{
    Totals totals;
    countHeld(batch.objectUpdates, from.objectLists, &ZoneObjectsUpdate::objects, totals);
    countHeld(batch.groundItemUpdates, from.groundItemLists, &ZoneGroundItemsUpdate::groundItems, totals);
    std::set<ZoneKey> refused;
    size_t held = holdNewLists(batch.objectUpdates, from.objectLists, &ZoneObjectsUpdate::objects, bounds, totals,
                               refused);
    held += holdNewLists(batch.groundItemUpdates, from.groundItemLists, &ZoneGroundItemsUpdate::groundItems, bounds,
                         totals, refused);
    // Only keys this message added are removed. A zone loses its key even if just one of its two
    // lists was refused.
    if (!refused.empty() && from.syncedZones < batch.syncedZones.size())
        batch.syncedZones.erase(std::remove_if(batch.syncedZones.begin() + static_cast<std::ptrdiff_t>(from.syncedZones),
                                               batch.syncedZones.end(),
                                               [&](int64_t key) { return refused.count(key) != 0; }),
                                batch.syncedZones.end());
    return held;
}

} // namespace zarn
