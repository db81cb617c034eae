#pragma once
#include "core/records/entity_data.h"
#include "core/records/item.h"

// How a Pet item names and makes its pet.
namespace zarn {

inline constexpr uint8_t petItemType = 20;

// The item's name as the pet's: one byte per upgrade entry (where the item
// keeps a given name), the entry count as its length. A count of 16 or more
// would not fit and leaves the name as it was.
void copyPetName(const Item& petItem, char (&name)[kEntityNameSize]);

} // namespace zarn
