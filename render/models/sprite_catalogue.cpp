#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

namespace zarn {

// The tables in their final sizes, every slot holding an empty non-bright
// model and every index entry unset. Loading the model files into their
// slots, recolouring and the index entries belong to the catalogue's table.
void SpriteManager::loadCatalogue(const std::string&)
{
    slots.resize(slotCount);
    for (Sprite*& slot : slots)
        slot = new Sprite(graphics, false);
    decorationSprites.assign(decorationKinds, nullptr);
    objectSprites.assign(objectTypes, nullptr);
    objectSprites2.assign(objectTypes, nullptr);
}

} // namespace zarn
