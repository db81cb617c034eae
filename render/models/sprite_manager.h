#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace gfx {
class Graphics;
}

namespace zarn {

class Sprite;
struct Item;

// Owns the game's voxel models: the fixed table of model slots that the
// model catalogue fills at start-up and everything addresses by number, the
// index tables from decoration kinds and object types to those models, and
// the generated artifact models, one per (kind, seed) for the manager's life.
// The tables do not change after construction and may be read from any
// thread.
class SpriteManager {
public:
    static constexpr int32_t slotCount = 3652;
    static constexpr int32_t decorationKinds = 100;
    static constexpr int32_t objectTypes = 134;

    // Loads the catalogue from the content folder "sprites"
    // (platform::contentPath).
    explicit SpriteManager(gfx::Graphics* graphics);
    // Loads the catalogue from `folder`: tools and tests that bring their own
    // models, or none.
    SpriteManager(gfx::Graphics* graphics, const std::string& folder);
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;
    virtual ~SpriteManager();

    // Null outside the table.
    Sprite* getSprite(int32_t slot) const;
    Sprite* getDecorationSprite(int32_t kind) const;
    Sprite* getObjectSprite(int32_t type) const;
    Sprite* getObjectSprite2(int32_t type) const;

    // A new empty model on the manager's device, owned by the caller.
    Sprite* createSprite(bool bright) const;
    // The one bright model generated for the pair, made on first request.
    Sprite* getGeneratedSprite(int32_t kind, int32_t seed);
    // The model an item is drawn with, or null for an item without one.
    Sprite* getItemSprite(const Item& item);

    gfx::Graphics* getGraphics() const { return graphics; }

private:
    // Fills the slot table and the index tables from the model files in
    // `folder`; run once by the constructor.
    void loadCatalogue(const std::string& folder);

    gfx::Graphics* graphics; // not owned
    std::vector<Sprite*> slots;
    // Guards generatedSprites: artifacts may be asked for from more than one
    // thread (the frame, widgets, the player controller).
    std::mutex generatedLock;
    std::map<std::pair<int32_t, int32_t>, Sprite*> generatedSprites;
    std::vector<Sprite*> decorationSprites; // not owned: entries of slots
    std::vector<Sprite*> objectSprites;
    std::vector<Sprite*> objectSprites2;
};

} // namespace zarn
