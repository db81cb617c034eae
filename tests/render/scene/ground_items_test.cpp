/*
 * Checks how items lying on the ground are collected for drawing: their hop, delay, highlight,
 * pulse, sparkles and ownership. Items go into a zone's list, a collection turns them into model
 * instances and rising bursts, and the tests read height, tilt and brightness back from the
 * instances' matrices and colours. All but the sparkle test share a player and one zone and
 * collect through collectItems; the sparkle test builds a world for each case, since the world's
 * name is given when it is initialised.
 */
#include "tests/render/scene/scene_rig.h"

#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "render/models/item_models.h"

#include <cmath>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

using GroundItems = SceneRig;

// An item of the type whose model the pack has.
zarn::Item itemWithModel(uint8_t type)
{
    // Returns the first subtype below 400 whose model comes from a slot, passing over subtype 14
    // of type 11.
    for (int32_t subtype = 0; subtype < 400; ++subtype) {
        zarn::Item item;
        item.type = type;
        item.subtype = subtype;
        if (type == 11 && subtype == 14)
            continue;
        if (zarn::itemModel(item).source == zarn::ItemModel::Source::Slot)
            return item;
    }
    // Marks the test as failed without ending it, so a caller still runs on, with a default item.
    ADD_FAILURE() << "no item of type " << int(type) << " with a model";
    return {};
}

zarn::GroundItem lying(const zarn::Item& item, zarn::WorldPosition p = SceneRig::at(32, 36, 10))
{
    zarn::GroundItem g;
    g.item = item;
    g.position = p;
    return g;
}

Vector3f centreOf(const zarn::Sprite& model)
{
    return {float(model.getSizeX()) / 2, float(model.getSizeY()) / 2, float(model.getSizeZ()) / 2};
}

struct GroundItemsInZone : GroundItems {
    zarn::Creature* me = nullptr;
    zarn::Zone* zone = nullptr;
    void SetUp() override
    {
        GroundItems::SetUp();
        me = addPlayer();
        zone = &addZone(0, 0);
    }
    // The instances of the item's model after a fresh collection.
    std::vector<Drawn> collectItems(const zarn::Item& item, const zarn::ZoneObjectRef& hovered = {})
    {
        // Starts from empty lists so that a test can collect repeatedly and count one collection
        // at a time. Only instances of this item's model come back; anything else collected stays
        // in the list.
        r.worldList.clear();
        r.risingBursts.clear();
        collect(hovered);
        return drawn(r.worldList, models->getItemSprite(item));
    }
};

// A dropped item hops: 3.2 blocks up and tumbling 400 ms before it lands,
// still once it lies.
TEST_F(GroundItemsInZone, ADroppedItemHopsAndTumbles)
{
    const zarn::Item item = itemWithModel(1);
    zarn::Sprite* model = models->getItemSprite(item);
    ASSERT_TRUE(model);
    const float s = zarn::modelScale(item);
    // The cases lie on a parabola of 500 ms with its top at 250: 5 × (1 − ((400 − 250) / 250)²) =
    // 5 × 0.64 = 3.2 at 400, and 0 at the landing.
    const struct {
        float flight, rise;
        bool tumbling;
    } cases[] = {{400, 3.2f, true}, {250, 5, true}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flight);
        zarn::GroundItem g = lying(item);
        g.groundTimerA = c.flight;
        zone->groundItems = {g};
        const auto instances = collectItems(item);
        ASSERT_EQ(instances.size(), 1u);
        const Matrix& m = instances[0].instance.matrix;
        // The model's centre stays over the item while it turns.
        const Vector3f centre = m.transformPoint(centreOf(*model));
        // The item's position marks the model's underside, so the centre lies half the scaled
        // height above it.
        EXPECT_NEAR(centre.z, 10 + c.rise + s * float(model->getSizeZ()) / 2, 1e-3f);
        EXPECT_NEAR(centre.x, 32, 1e-3f);
        const Vector3f x = m.transformDirection({1, 0, 0});
        // A turn about the upright axis alone would leave the model's x axis level, so a z part
        // shows a tumble.
        EXPECT_EQ(std::fabs(x.z) > 1e-4f, c.tumbling);
    }
}

// The delay keeps an item out of sight altogether, even under the mouse.
TEST_F(GroundItemsInZone, TheDelayTimerHides)
{
    const zarn::Item item = itemWithModel(1);
    zarn::GroundItem g = lying(item);
    g.groundTimerB = 300;
    zone->groundItems = {g};
    EXPECT_TRUE(collectItems(item, {0, 0, 0}).empty());
    EXPECT_TRUE(drawn(r.worldList).empty());
}

// The hovered item is named by its zone and its place in the zone's list:
// removing one before it moves the highlight to the next.
TEST_F(GroundItemsInZone, TheHighlightFollowsTheIndex)
{
    const zarn::Item item = itemWithModel(1);
    zone->groundItems = {lying(item, at(30, 36, 10)), lying(item, at(32, 36, 10)), lying(item, at(34, 36, 10))};
    // The highlight is recognised by a red value above 1. Rounding the centre's x gives back the
    // 30, 32 or 34 at which the item was placed.
    auto highlighted = [&](const zarn::ZoneObjectRef& hovered) {
        std::vector<float> xs;
        zarn::Sprite* model = models->getItemSprite(item);
        for (const Drawn& d : collectItems(item, hovered))
            if (d.instance.colour.x > 1.0f)
                xs.push_back(std::round(d.instance.matrix.transformPoint(centreOf(*model)).x));
        return xs;
    };
    EXPECT_EQ(highlighted({0, 0, 1}), std::vector<float>{32});
    EXPECT_TRUE(highlighted({1, 0, 1}).empty()) << "another zone";
    // Index 3 is one past the last of the three items and matches none.
    EXPECT_TRUE(highlighted({0, 0, 3}).empty());
    zone->groundItems.erase(zone->groundItems.begin());
    EXPECT_EQ(highlighted({0, 0, 1}), std::vector<float>{34});
    const auto instances = collectItems(item, {0, 0, 0});
    for (const Drawn& d : instances) {
        if (d.instance.colour.x > 1.0f) {
            // After the removal, index 0 is the item at x = 32. Its alpha is the light there,
            // divided by 255, plus 0.25.
            EXPECT_EQ(d.instance.colour.w, float(world.getLightAt(at(32, 36, 10).x, at(32, 36, 10).y,
                                                                  at(32, 36, 10).z, 0)) / 255.0f + 0.25f);
        }
    }
}

// Coins pulse between their colour and twice it with the world's clock.
TEST_F(GroundItemsInZone, CoinsPulseUpToTwice)
{
    const zarn::Item coin = itemWithModel(12);
    zone->groundItems = {lying(coin)};
    const float light = float(world.getLightAt(at(32, 36, 10).x, at(32, 36, 10).y, at(32, 36, 10).z, 0)) / 255.0f;
    // The values fit 1 + (1 − t / 450)²: 2 at 0, 1.25 halfway and 1 at 450, so the fall is not
    // even.
    for (const auto& [t, p] : {std::pair{0.0f, 2.0f}, {450.0f, 1.0f}, {225.0f, 1.25f}}) {
        world.elapsedMs = t;
        const auto instances = collectItems(coin);
        ASSERT_EQ(instances.size(), 1u);
        EXPECT_NEAR(instances[0].instance.colour.x, p, 1e-4f) << t;
        EXPECT_NEAR(instances[0].instance.colour.w, p * light, 1e-4f) << t;
    }
}

// The owner's own gear sparkles in its name colour once it lies still, in a
// world with a name.
TEST_F(GroundItems, OnlyTheOwnersGearAtRestInANamedWorldSparkles)
{
    const zarn::Item sword = itemWithModel(3), food = itemWithModel(1);
    // Each case after the first changes one thing in it, so each condition is shown to be needed
    // on its own.
    const struct {
        const char* name;
        bool named;
        zarn::Item item;
        int64_t owner;
        float flight;
        size_t sparkles;
    } cases[] = {
        {"own gear at rest", true, sword, 77, 0, 1},
        {"still hopping", true, sword, 77, 100, 0},
        {"anybody's", true, sword, 0, 0, 0},
        {"not gear", true, food, 77, 0, 0},
        {"a world without a name", false, sword, 77, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the world so that it is destroyed after it: the save folder outlives the
        // world that uses it.
        zarn::test::TemporaryFolder folder;
        zarn::World w{models};
        w.saveFolder = folder.path.string();
        w.initialise(123, c.named ? "sparkles" : "");
        RecordingRenderer renderer{&w};
        prepare(renderer);
        zarn::Creature* me = zarn::test::addLocalPlayer(w, 1, 32, 32);
        me->entity.ownerKey = 77;
        // The name colour depends on the land: the expected colour below is nameColor of the item
        // with these same 2 and 3.
        me->entity.currentLand = {2, 3};
        zarn::GroundItem g = lying(c.item);
        g.ownerKey = c.owner;
        g.groundTimerA = c.flight;
        addZoneTo(w, 0, 0).groundItems = {g};
        renderer.collectScene({});
        ASSERT_EQ(renderer.risingBursts.size(), c.sparkles);
        if (c.sparkles) {
            const gfx::ParticleBurst& b = renderer.risingBursts[0];
            const Vector4f colour = zarn::nameColor(c.item, 2, 3);
            EXPECT_EQ(b.startColour, colour);
            EXPECT_EQ(b.endColour, Vector4f::scaled(0.9f, colour));
            EXPECT_EQ(b.radius, 10 * zarn::modelScale(c.item));
            EXPECT_EQ(b.count, 8);
            EXPECT_EQ(b.position, g.position);
        }
    }
}

// What the local player may not take is not shown: someone else's item.
TEST_F(GroundItemsInZone, ItemsOfOtherPlayersAreNotShown)
{
    const zarn::Item item = itemWithModel(1);
    me->entity.ownerKey = 5;
    zarn::GroundItem mine = lying(item, at(30, 36, 10)), theirs = lying(item, at(34, 36, 10));
    // Both items share a model, so collectItems would count two if the other player's were shown.
    mine.ownerKey = 5;
    theirs.ownerKey = 6;
    zone->groundItems = {mine, theirs};
    EXPECT_EQ(collectItems(item).size(), 1u);
}

} // namespace
