#include <gtest/gtest.h>

#include "tests/game/control/control_rig.h"
#include "tools/world_driver/headless_world.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/places/place_kind.h"

#include <mutex>

namespace zarn {
namespace {

using test::aimCamera;
using test::blocksAt;
using test::candidatesAround;

// The centre of the first camp in the regions around the origin.
bool findCamp(const World& w, GridPoint& camp)
{
    for (int32_t rx = -6; rx <= 6; ++rx)
        for (int32_t ry = -6; ry <= 6; ++ry)
            if (w.placeKindOfRegion(rx, ry) == PlaceKind::Camp) {
                camp = w.placeCentreOfRegion(rx, ry);
                return true;
            }
    return false;
}

float horizontalDistance(const Vec3f& a, const Vec3f& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Drives the local player through the controller one frame at a time, as
// the game's frame does: input and control under the main lock, then the
// world's frame.
struct ControlledRun {
    HeadlessWorld& driver;
    Creature& me;
    PlayerControl control{};
    ControlInput input{};
    ControlOutput out{};
    ControlHooks hooks{};
    int frame = 0;
    std::vector<HitRecord> hits{};
    std::vector<KillRecord> kills{};
    std::vector<ItemPickup> pickups{};

    void step(const Vec3f& lookAt)
    {
        if (++frame % 40 == 0)
            driver.streamZones();
        {
            std::lock_guard lock(driver.world().mainMutex());
            const Vec3f at = blocksAt(me.entity.position);
            aimCamera(input, {at[0], at[1], at[2] + 1.5f}, lookAt);
            out = ControlOutput{};
            control.control(driver.world(), me, 16.0, candidatesAround(driver.world(), me), input, hooks, out);
        }
        driver.advance(16.0f);
        const WorldUpdate& events = driver.lastEvents();
        hits.insert(hits.end(), events.hits.begin(), events.hits.end());
        kills.insert(kills.end(), events.kills.begin(), events.kills.end());
        pickups.insert(pickups.end(), events.itemPickups.begin(), events.itemPickups.end());
    }
    void press(Action a, bool on) { input.actions[a] = on ? 1 : 0; }
};

TEST(ControllerScriptedRun, WalksToACampKillsACreaturePicksUpItsLootAndGlidesOffAHill)
{
    HeadlessWorld driver(123, 2);
    World& w = driver.world();
    GridPoint camp;
    ASSERT_TRUE(findCamp(w, camp)) << "a camp near the origin";

    // Stand at the camp to bring its creatures in, and pick one that fights.
    Creature* me = driver.addPlayer(camp.x + 0.5, camp.y + 0.5);
    driver.advance(16.0f);
    Creature* foe = nullptr;
    for (Creature* c : driver.nonPlayers())
        if (c->entity.kind == creature_kind::kHostile
            && (!foe || horizontalDistance(blocksAt(c->entity.position), blocksAt(me->entity.position))
                    < horizontalDistance(blocksAt(foe->entity.position), blocksAt(me->entity.position))))
            foe = c;
    ASSERT_NE(foe, nullptr) << "a hostile creature at the camp";
    const int64_t foeId = foe->id;
    {
        std::lock_guard lock(w.mainMutex());
        // A short fight: the run is about the controls, not the balance.
        foe->entity.health = std::min(foe->entity.health, 20.0f);
        const Vec3f at = blocksAt(foe->entity.position);
        driver.placeOnGround(*me, at[0] - 12.0, at[1] + 0.5);
        me->inventory.bags.resize(6);
    }
    ControlledRun run{driver, *me};

    // Walk up to it with Move Forward alone.
    const Vec3f start = blocksAt(me->entity.position);
    auto foeAt = [&] {
        Vec3f p = blocksAt(foe->displayPosition);
        p[2] += foe->bodySize()[2] * 0.5f;
        return p;
    };
    run.press(ButtonUp, true);
    while (run.frame < 900 && horizontalDistance(blocksAt(me->entity.position), foeAt()) > 2.5f)
        run.step(foeAt());
    run.press(ButtonUp, false);
    ASSERT_LE(horizontalDistance(blocksAt(me->entity.position), foeAt()), 2.5f)
        << "walked " << horizontalDistance(blocksAt(me->entity.position), start) << " blocks";

    // Attack until it dies.
    run.press(ButtonAttack, true);
    bool aimedAtFoe = false;
    for (int i = 0; i < 1500 && w.getCreature(foeId) && w.getCreature(foeId)->entity.health > 0.0f; ++i) {
        run.step(foeAt());
        aimedAtFoe = aimedAtFoe || run.out.hoveredCreatureId == foeId;
    }
    run.press(ButtonAttack, false);
    EXPECT_TRUE(aimedAtFoe) << "the crosshair found it";
    bool struck = false;
    for (const HitRecord& h : run.hits)
        struck = struck || (h.attackerId == me->id && h.targetId == foeId && h.damage > 0.0f);
    EXPECT_TRUE(struck);
    bool killed = false;
    for (const KillRecord& k : run.kills)
        killed = killed || k.victimId == foeId;
    ASSERT_TRUE(killed);

    // Its loot: coins come on their own; anything else with Use.
    for (int i = 0; i < 200; ++i) {
        run.press(ButtonUse, i % 2 == 0);
        run.step(blocksAt(me->entity.position));
    }
    run.press(ButtonUse, false);
    // The host records what the player took; the coins are counted when
    // that record reaches the game's frame.
    int coins = 0;
    for (const ItemPickup& p : run.pickups)
        coins += p.creatureId == me->id && p.item.type == 12 ? 1 : 0;
    EXPECT_GT(coins, 0) << "the world recorded the coins taken by the player";
    std::vector<GroundItem> left;
    for (const auto& [zx, zy] : {std::pair{fixedToZone(me->entity.position.x), fixedToZone(me->entity.position.y)}})
        if (const Zone* zone = w.findZone(zx, zy))
            for (const GroundItem& g : zone->groundItems)
                if (g.item.type == 12 && g.amount > 0 && horizontalDistance(blocksAt(g.position), blocksAt(me->entity.position)) < 3.0f)
                    left.push_back(g);
    EXPECT_TRUE(left.empty()) << left.size() << " coins still lie at the player's feet";

    // A glider, and off a height: lift the player well above the ground and
    // open the glider with Use once the world offers it.
    {
        std::lock_guard lock(w.mainMutex());
        Item glider;
        glider.type = 24;
        glider.subtype = 1;
        glider.cellX = me->entity.currentLand[0];
        glider.cellY = me->entity.currentLand[1];
        me->inventory.add(glider, 1);
        ASSERT_TRUE(me->hasRegionItem(1));
        me->entity.position.z += 40 * fixedOne;
        me->entity.physicsFlags = 0;
        me->stamina = 1.0f;
    }
    const float heightBefore = blocksAt(me->entity.position)[2];
    bool glided = false;
    float glideStartHeight = 0.0f;
    for (int i = 0; i < 60 && !glided; ++i) {
        run.press(ButtonUse, i % 2 == 1);
        const Vec3f at = blocksAt(me->entity.position);
        run.step({at[0] + 10.0f, at[1], at[2]});
        glided = me->entity.action == 120;
        glideStartHeight = blocksAt(me->entity.position)[2];
    }
    run.press(ButtonUse, false);
    ASSERT_TRUE(glided) << "Use opened the glider in the air";
    EXPECT_LT(glideStartHeight, heightBefore);
    const Vec3f glideStart = blocksAt(me->entity.position);
    run.press(ButtonUp, true);
    for (int i = 0; i < 60 && me->isGliding(); ++i)
        run.step({glideStart[0] + 100.0f, glideStart[1], glideStart[2]});
    const Vec3f glideEnd = blocksAt(me->entity.position);
    EXPECT_GT(me->glideTime, 0.0f);
    EXPECT_GT(glideEnd[0] - glideStart[0], 5.0f) << "it carried the player forward";
    EXPECT_GT(glideEnd[2], glideStart[2] - 20.0f) << "a glide, not a fall";
}

} // namespace
} // namespace zarn
