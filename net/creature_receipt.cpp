#include "net/creature_receipt.h"

namespace zarn {

void resetDisplayBlend(Creature& creature, bool created)
{
    if (created || creature.entity.health <= 0.0f) {
        creature.interpolationMarker = 0.0f;
        for (ItemBag& bag : creature.inventory.bags)
            bag.clear();
        creature.displayPosition = creature.entity.position;
        creature.displayRotation = creature.entity.rotation;
        return;
    }
    // The shown position and angles are where the easing starts.
    creature.interpolationMarker = 60.0f;
}

} // namespace zarn
