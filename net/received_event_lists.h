#pragma once
#include "world/world_update.h"

#include <array>
#include <cstddef>

// What a host's event lists may make the client hold until the game applies
// them. A message's lists are bounded by its size alone, and a host may send
// thousands of messages between two of the client's updates, so the bound is
// on all the event lists waiting in a batch.
namespace zarn {

struct EventListBounds {
    // Entries of every event list of a batch together (hits, sounds, bursts,
    // block changes, projectiles, pickups, kills, feats, threats, status
    // effects, new days, greetings and the zones answered): a host's ticks
    // send tens of them each, a great explosion a few thousand.
    size_t entries = 262144;
};

// How long each list of a batch was before a message added to it, in the
// order received_event_lists.cpp visits them (read with at(): a list added
// there without a slot here throws rather than writes past the end).
struct WorldUpdateMarks {
    std::array<size_t, 15> sizes{};

    static WorldUpdateMarks of(const WorldUpdate& batch);
};

// When the event lists `batch` holds together pass the bound, drops all the
// message added since `from`, its zone lists too: a message is held whole or
// not at all, so that what it changes is never half applied. Answers how
// many list elements were dropped.
size_t holdReceivedEventLists(WorldUpdate& batch, const WorldUpdateMarks& from, const EventListBounds& bounds = {});

} // namespace zarn
