/*
 * Copies the name kept in a pet item's upgrade entries into a creature's name buffer.
 */
#include "world/pets/pet_item.h"

namespace zarn {

void copyPetName(const Item& petItem, char (&name)[kEntityNameSize])
{
    const int length = petItem.upgradeCount;
    if (length >= kEntityNameSize)
        return;
    for (int i = 0; i < length; ++i)
        name[i] = static_cast<char>(petItem.upgrades[i].material);
    // Zeroes the tail so that no letters of a longer earlier name remain.
    for (int i = length; i < kEntityNameSize; ++i)
        name[i] = '\0';
}

} // namespace zarn
