#pragma once

#include <cstdint>

namespace zarn {

// Every sound effect is named by a slot; events, the controller and the
// screens play sounds by slot. Several slots share one file.
constexpr int32_t soundSlotCount = 125;

// The first and last slot of the instruments (flutes, harps, fiddle,
// whistles, bells, lute, nightingale), which quiet the music while they play.
constexpr int32_t firstInstrumentSlot = 109;
constexpr int32_t lastInstrumentSlot = 119;

// The file of a slot inside the sound folder; null outside 0 to 124.
const char* soundSlotFile(int32_t slot);

} // namespace zarn
