/*
 * Supplies two world records, one without a thumbnail and one with.
 */
#include "fuzz/seeds/seed_registry.h"
#include "game/game.h"
#include "render/models/sprite.h"

FUZZ_SEEDS(world_record)
{
    zarn::WorldInfo plain;
    plain.name = "abc";
    plain.seed = 42;
    zarn::WorldInfo pictured;
    pictured.name = "vale";
    pictured.seed = -7;
    // 36 bytes: 2 x 2 x 3 voxels of three colour bytes, matching the sizes passed to setVoxels.
    const std::vector<uint8_t> rgb(2 * 2 * 3 * 3, 90);
    pictured.thumbnail = std::make_unique<zarn::Sprite>(nullptr, false);
    pictured.thumbnail->setVoxels(2, 2, 3, rgb.data(), true);
    return {zarn::Game::worldRecord(plain), zarn::Game::worldRecord(pictured)};
}
