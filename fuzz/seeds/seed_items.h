#pragma once

#include "core/records/item.h"

#include <cstdint>
#include <vector>

// Items as the game makes them, for the seeds of every record that holds one.
namespace fuzz {

std::vector<zarn::Item> seedItems();
std::vector<uint8_t> itemBytes(const zarn::Item& item);

} // namespace fuzz
