#include "net/received_event_lists.h"

#include <algorithm>
#include <cstddef>

namespace zarn {
namespace {

// Calls visit(list, counted) for every list of a batch, in one order;
// counted for those the bound is on (the zone lists have bounds of their own).
template <typename Batch, typename Visit>
void eachList(Batch& b, Visit&& visit)
{
    visit(b.hits, true);
    visit(b.sounds, true);
    visit(b.particleBursts, true);
    visit(b.blockChanges, true);
    visit(b.projectiles, true);
    visit(b.groundItemUpdates, false);
    visit(b.objectUpdates, false);
    visit(b.syncedZones, true);
    visit(b.itemPickups, true);
    visit(b.kills, true);
    visit(b.feats, true);
    visit(b.threats, true);
    visit(b.statusEffects, true);
    visit(b.newDays, true);
    visit(b.greetings, true);
}

} // namespace

WorldUpdateMarks WorldUpdateMarks::of(const WorldUpdate& batch)
{
    WorldUpdateMarks marks;
    size_t i = 0;
    eachList(batch, [&](const auto& list, bool) { marks.sizes.at(i++) = list.size(); });
    return marks;
}

size_t holdReceivedEventLists(WorldUpdate& batch, const WorldUpdateMarks& from, const EventListBounds& bounds)
{
    size_t held = 0;
    eachList(batch, [&](const auto& list, bool counted) { held += counted ? list.size() : 0; });
    if (held <= bounds.entries)
        return 0;
    size_t dropped = 0, i = 0;
    eachList(batch, [&](auto& list, bool) {
        const size_t mark = std::min(from.sizes.at(i++), list.size());
        dropped += list.size() - mark;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(mark), list.end());
    });
    return dropped;
}

} // namespace zarn
