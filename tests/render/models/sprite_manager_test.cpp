/*
 * Checks which sprite the manager hands out for a slot number, a kind and seed, or an item. With
 * no model folder the slots hold empty sprites, so the tests compare pointers rather than
 * contents. Generated models need no files: they are made on request, kept, and returned again for
 * the same pair, also when two threads ask at once.
 */
#include "core/records/item.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "tests/render/models/last_mesh_graphics.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using zarn::Sprite;
using zarn::SpriteManager;

// A path under a file, so no such folder exists: every slot stays empty.
const std::string noModels = "/dev/null/no-models";

TEST(SpriteManager, LookupsOutsideTheTablesAreNull)
{
    LastMeshGraphics g;
    SpriteManager m(&g, noModels);
    EXPECT_EQ(m.getSprite(-1), nullptr);
    EXPECT_EQ(m.getSprite(3652), nullptr);
    // 3651 is the last slot. It is not null although no file was loaded, so null means out of
    // range, not a missing model.
    ASSERT_NE(m.getSprite(3651), nullptr);
    EXPECT_NE(m.getSprite(3651), m.getSprite(3650));
    EXPECT_FALSE(m.getSprite(0)->isBright());
    for (int32_t kind : {-1, 100})
        EXPECT_EQ(m.getDecorationSprite(kind), nullptr) << kind;
    for (int32_t type : {-1, 134})
        EXPECT_EQ(m.getObjectSprite(type), nullptr) << type;
    EXPECT_EQ(m.getObjectSprite2(134), nullptr);
}

TEST(SpriteManager, OneBrightModelPerKindAndSeed)
{
    LastMeshGraphics g;
    SpriteManager m(&g, noModels);
    Sprite* first = m.getGeneratedSprite(4, 12345);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isBright());
    EXPECT_EQ(first->getSizeX(), 24);
    EXPECT_GT(first->getVertexCount(), 0) << "meshed";
    EXPECT_EQ(m.getGeneratedSprite(4, 12345), first);
    Sprite* other = m.getGeneratedSprite(4, 12346);
    EXPECT_NE(other, first);
    // The order of the pair matters: swapping kind and seed must not find the same entry.
    EXPECT_NE(m.getGeneratedSprite(12345, 4), first);

    zarn::Item artifact;
    // For this type the subtype serves as the kind and the modifier as the seed, so the lookup
    // lands on the model made above.
    artifact.type = 23;
    artifact.subtype = 4;
    artifact.modifier = 12345;
    EXPECT_EQ(m.getItemSprite(artifact), first);
}

TEST(SpriteManager, ItemSpritesComeFromTheirSlotsAndItemsWithoutAModelGetNull)
{
    LastMeshGraphics g;
    SpriteManager m(&g, noModels);
    zarn::Item coin;
    coin.type = 12;
    coin.material = 11;
    EXPECT_EQ(m.getItemSprite(coin), m.getSprite(2785));
    zarn::Item none;
    none.type = 30;
    EXPECT_EQ(m.getItemSprite(none), nullptr);
    EXPECT_EQ(m.getItemSprite(zarn::Item{}), nullptr);
}

TEST(SpriteManager, TwoThreadsAskingForTheSamePairGetTheSameModel)
{
    LastMeshGraphics g;
    SpriteManager m(&g, noModels);
    // A new seed each round means neither thread finds a model left by an earlier round.
    for (int32_t seed = 0; seed < 4; ++seed) {
        // Each thread writes its own element, and both are read only after the joins, so the array
        // needs no lock.
        Sprite* seen[2] = {};
        std::thread a([&] { seen[0] = m.getGeneratedSprite(0, seed); });
        std::thread b([&] { seen[1] = m.getGeneratedSprite(0, seed); });
        a.join();
        b.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]) << seed;
    }
}

} // namespace
