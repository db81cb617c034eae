#pragma once

namespace platform::clock {

// Gives the processor up to any other thread that is ready, as long loops
// of generation, meshing and AI do so that worker threads leave the game
// responsive. They ask once per column, thousands of times per zone; Linux
// already shares the processor fairly between threads, and each yield on a
// busy machine hands over the rest of the time slice, so the processor is
// given up at most once a millisecond of a thread's work.
void yieldProcessor();

} // namespace platform::clock
