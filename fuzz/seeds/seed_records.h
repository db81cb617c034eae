#pragma once

#include "core/records/zone_records.h"
#include "core/records/world_state.h"

#include <cstdint>
#include <vector>

// Records as the game makes them, written by its own writers, for the seeds
// of the readers that take them back.
namespace fuzz {

// Zone objects of the kinds and scales generation places: doors, a gate as
// wide as a wall-less storey, fruit (scale 0), a camp object, a chest.
std::vector<zarn::ZoneObject> seedZoneObjects();
std::vector<zarn::GroundItem> seedGroundItems();
std::vector<zarn::BlockEdit> seedBlockEdits();

// A world state with two changed zones, and its blob.
zarn::WorldState seedWorldState();
std::vector<uint8_t> worldStateBlob(const zarn::WorldState& state);

// Character blobs (uncompressed) of a fresh and of a well-travelled player.
std::vector<std::vector<uint8_t>> seedCharacterBlobs();

std::vector<uint8_t> zoneObjectBytes(const zarn::ZoneObject& object);
std::vector<uint8_t> groundItemBytes(const zarn::GroundItem& item);
std::vector<uint8_t> blockEditBytes(const zarn::BlockEdit& edit);

} // namespace fuzz
