#pragma once
#include <cstdint>

#include "core/records/item.h"
#include "core/records/zone_records.h"
#include "world/world.h"
#include "worldgen/zone/zone_generation.h"

// Small shared steps of the population pass.
namespace zarn {

// The zone region's place weight at a block.
float regionPlaceWeightAt(const World& world, const ZoneGenerationContext& context, int32_t x,
                          int32_t y);

// One draw: rand() / 32,767 · 360 degrees.
float drawTurn();
// One draw: rand() · 360 / 32,767 degrees.
float drawTurnScaled();

// A new object of the kind at the position, with the generator's defaults.
ZoneObject makeObject(uint32_t kind, const WorldPosition& position);
// A ground item; population marks the ones it places for good (flag bit 1).
GroundItem makeGroundItem(const Item& item, const WorldPosition& position, float angle,
                          bool placed);
// An item of the type and subtype belonging to the land of the block.
Item landItem(const World& world, uint8_t type, int32_t subtype, int32_t x, int32_t y);

} // namespace zarn
