#pragma once

namespace platform::memory {

// Hands the free pages inside the C library allocator's arenas back to the
// system. The game's worker threads make and drop zones, meshes and their
// scratch by the hundred megabytes, spread over an arena per thread; what
// they free stays with the process, scattered between blocks still in use,
// until asked for like this. Takes each arena's lock in turn for as long as
// its walk takes (milliseconds for a heap of a gigabyte): call it from a
// worker thread now and then, never on the frame.
void returnFreePages();

} // namespace platform::memory
