#pragma once
#include "world/world_update.h"

#include <cstddef>

// What a host's zone lists may make the client hold. Each list replaces the
// client's whole list of its zone, so the bounds are on a list and on all
// the lists that wait until the game applies them.
namespace zarn {

struct ZoneListBounds {
    // One entry for every column of a zone: generation puts far fewer in
    // one (the busiest of 905 zones round four seeds' places of every kind
    // held 39 objects and 11 ground items), and dropped items add a few.
    size_t entriesPerList = 4096;
    // What all the object and ground-item lists waiting in a batch may hold:
    // the answers of a few seconds of the host's ticks.
    size_t lists = 1024;
    size_t entries = 262144;
};

// Where the lists a message added to a batch start.
struct ZoneListMarks {
    size_t objectLists = 0;
    size_t groundItemLists = 0;
    size_t syncedZones = 0;

    static ZoneListMarks of(const WorldUpdate& batch);
};

// Holds the lists `batch` gained since `from` to the bounds, the lists
// before them counting toward the totals: a list's entries past its bound
// are dropped, and a list that would take the totals past theirs is
// dropped whole, its zone then no longer counting as answered in the same
// message (the client asks for it again). Answers how many entries and lists
// were dropped.
size_t holdReceivedZoneLists(WorldUpdate& batch, const ZoneListMarks& from, const ZoneListBounds& bounds = {});

} // namespace zarn
