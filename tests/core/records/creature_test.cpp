/*
 * Checks the starting values of creature and player records, and that a creature owns its drawer.
 * Drawers come from replaceable factory functions reached through renderAttachments():
 * constructing a creature calls one, destroying it calls the other, and with none installed the
 * drawer stays null. The ownership test installs counting fakes and puts the saved functions back
 * afterwards.
 */
#include "core/records/creature.h"

#include "core/records/render_attachments.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(Creature, NewCreatureDefaults)
{
    const Creature c(42);
    EXPECT_EQ(c.id, 42);
    EXPECT_EQ(c.entity.kind, 3);
    EXPECT_EQ(c.entity.level, 1);
    EXPECT_EQ(c.entity.health, 500.0f);
    EXPECT_EQ(c.stamina, 1.0f);
    EXPECT_EQ(c.savedValueA, 1.0f);
    EXPECT_EQ(c.savedValueB, 0.0f);
    EXPECT_EQ(c.summonMode, 1);
    EXPECT_EQ(c.valueH, 200.0f);
    EXPECT_TRUE(c.inventory.bags.empty());
    EXPECT_EQ(c.player, nullptr);
    EXPECT_EQ(c.drawer, nullptr); // headless: no factory installed
}

int created = 0;
int destroyed = 0;
CreatureDrawer* fakeCreate(Creature&)
{
    ++created;
    // The address of a counter serves as a recognisable non-null handle. It is only compared,
    // never dereferenced.
    return reinterpret_cast<CreatureDrawer*>(&created);
}
void fakeDestroy(CreatureDrawer* d)
{
    EXPECT_EQ(d, reinterpret_cast<CreatureDrawer*>(&created));
    ++destroyed;
}

TEST(Creature, OwnsItsDrawerThroughTheFactories)
{
    RenderAttachments saved = renderAttachments();
    renderAttachments().createDrawer = fakeCreate;
    renderAttachments().destroyDrawer = fakeDestroy;
    {
        // The inner scope ends the creature's life while the fakes are still installed; otherwise
        // its destruction would go through the restored functions and not be counted.
        Creature c(1);
        EXPECT_NE(c.drawer, nullptr);
        c.player = std::make_unique<PlayerRecord>();
    }
    renderAttachments() = saved;
    EXPECT_EQ(created, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(Creature, PlayerRecordDefaults)
{
    const PlayerRecord p;
    EXPECT_EQ(p.look.raceChoice, 0);
    EXPECT_EQ(p.look.gender, 0);
    EXPECT_EQ(p.look.hairColor.red, 255);
    EXPECT_EQ(p.quickUseItem.type, 0);
    EXPECT_TRUE(p.items.empty());
    // Inserting or resizing a field before these two would shift them and break the fixed layout.
    EXPECT_EQ(offsetof(LookRecord, face), 8u);
    EXPECT_EQ(offsetof(LookRecord, hairColor), 16u);
}

} // namespace
} // namespace zarn
