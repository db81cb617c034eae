/*
 * Serves models from two stores: fixed ones are looked up in tables filled during construction,
 * generated ones are made on first request and kept. An item goes through itemModel first, which
 * names one of these routes or neither. Only the generated route takes a lock, since it alone adds
 * models after construction.
 */
#include "render/models/sprite_manager.h"

#include "core/random/simplex_noise.h"
#include "platform/files/content_folder.h"
#include "render/models/item_models.h"
#include "render/models/model_generator.h"
#include "render/models/sprite.h"

namespace zarn {

namespace {

Sprite* entryOf(const std::vector<Sprite*>& table, int32_t index)
{
    if (index < 0 || size_t(index) >= table.size())
        return nullptr;
    return table[size_t(index)];
}

} // namespace

SpriteManager::SpriteManager(gfx::Graphics* graphics) : SpriteManager(graphics, platform::contentPath("sprites")) {}

SpriteManager::SpriteManager(gfx::Graphics* graphics, const std::string& folder) : graphics(graphics)
{
    // Generated models read the noise field; fill it here, on the main
    // thread before any worker exists.
    initNoiseTables();
    loadCatalogue(folder);
}

// The index tables only point into slots, so deleting through them as well would free those models
// twice.
SpriteManager::~SpriteManager()
{
    for (Sprite* sprite : slots)
        delete sprite;
    for (auto& entry : generatedSprites)
        delete entry.second;
}

Sprite* SpriteManager::getSprite(int32_t slot) const { return entryOf(slots, slot); }

Sprite* SpriteManager::getDecorationSprite(int32_t kind) const { return entryOf(decorationSprites, kind); }

Sprite* SpriteManager::getObjectSprite(int32_t type) const { return entryOf(objectSprites, type); }

Sprite* SpriteManager::getObjectSprite2(int32_t type) const { return entryOf(objectSprites2, type); }

Sprite* SpriteManager::createSprite(bool bright) const { return new Sprite(graphics, bright); }

// The lock stays held while the model is generated, so a second caller waits and gets the finished
// model. For a new pair operator[] adds a null entry, which tells that the model is still to be
// made.
Sprite* SpriteManager::getGeneratedSprite(int32_t kind, int32_t seed)
{
    std::lock_guard<std::mutex> hold(generatedLock);
    Sprite*& entry = generatedSprites[{kind, seed}];
    if (!entry) {
        entry = new Sprite(graphics, true);
        ModelGenerator().generate(*entry, kind, seed);
    }
    return entry;
}

Sprite* SpriteManager::getItemSprite(const Item& item)
{
    const ItemModel model = itemModel(item);
    switch (model.source) {
    case ItemModel::Source::Slot:
        return getSprite(model.slot);
    case ItemModel::Source::Generated:
        return getGeneratedSprite(model.generatedKind, model.seed);
    case ItemModel::Source::None:
        break;
    }
    return nullptr;
}

} // namespace zarn
