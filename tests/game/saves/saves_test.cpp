#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "core/storage/byte_buffer.h"
#include "game/game.h"
#include "render/models/sprite.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

zarn::Item snowBerryMash()
{
    zarn::Item mash;
    mash.type = 1;
    mash.subtype = 7;
    return mash;
}

size_t mashCount(const zarn::Creature& creature)
{
    const zarn::Item mash = snowBerryMash();
    return size_t(std::count_if(creature.player->items.begin(), creature.player->items.end(),
                                [&](const zarn::Item& known) { return known.equals(mash); }));
}

void setSlot(zarn::Game& game, int32_t slot)
{
    std::lock_guard guard(game.world->mainMutex());
    game.characterSlot = slot;
}

TEST(CharacterSave, RoundTripsAndEveryLoadedCharacterKnowsTheMashOnce)
{
    GameRig rig;
    rig.start();
    zarn::Game& game = *rig.game;
    setSlot(game, 0);
    {
        std::lock_guard guard(rig.world.mainMutex());
        rig.world.localPlayer->entity.level = 12;
        rig.world.localPlayer->inventory.money = 345;
    }
    game.saveCharacter();
    zarn::Creature loaded(0);
    loaded.player = std::make_unique<zarn::PlayerRecord>();
    ASSERT_TRUE(game.loadCharacter(0, loaded));
    EXPECT_EQ(loaded.entity.level, 12);
    EXPECT_EQ(loaded.inventory.money, 345);
    ASSERT_TRUE(loaded.player);
    EXPECT_EQ(mashCount(loaded), 1u);
    // Saved again knowing it, it is not appended a second time.
    {
        std::lock_guard guard(rig.world.mainMutex());
        rig.world.localPlayer->player->items.push_back(snowBerryMash());
    }
    game.saveCharacter();
    zarn::Creature again(0);
    again.player = std::make_unique<zarn::PlayerRecord>();
    ASSERT_TRUE(game.loadCharacter(0, again));
    EXPECT_EQ(mashCount(again), 1u);
}

TEST(CharacterSave, NoSlotWritesNothing)
{
    GameRig rig;
    rig.start();
    zarn::Game& game = *rig.game;
    ASSERT_EQ(game.characterSlot, -1);
    game.saveCharacter();
    zarn::Creature loaded(0);
    EXPECT_FALSE(game.loadCharacter(0, loaded));
    EXPECT_FALSE(game.loadCharacter(-1, loaded));
}

TEST(CharacterSave, DeletingACharacterRenumbersTheSlot)
{
    struct Case {
        int32_t slot, deleted, after;
    };
    const Case cases[] = {{2, 0, 1}, {2, 2, -1}, {2, 3, 2}, {-1, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.deleted));
        GameRig rig;
        rig.start();
        setSlot(*rig.game, c.slot);
        rig.game->characterDeleted(c.deleted);
        EXPECT_EQ(rig.game->characterSlot, c.after);
        zarn::CharacterStore store;
        rig.game.reset();
        ASSERT_TRUE(store.open());
        int32_t stored = 99;
        ASSERT_TRUE(store.loadSlot(stored));
        EXPECT_EQ(stored, c.after);
    }
}

TEST(CharacterSave, AStoredSlotOutsideTheListIsIgnored)
{
    GameRig rig;
    {
        zarn::CharacterStore store;
        ASSERT_TRUE(store.open());
        store.saveCount(0);
        store.saveSlot(5);
    }
    rig.start();
    EXPECT_EQ(rig.game->characterSlot, -1);
    rig.game->saveCharacter();
    zarn::Creature loaded(0);
    EXPECT_FALSE(rig.game->loadCharacter(5, loaded));
}

TEST(WorldRecord, NameSeedAndNoThumbnailIsTwentySevenBytes)
{
    zarn::WorldInfo info;
    info.name = "abc";
    info.seed = 42;
    testing::internal::CaptureStdout();
    const std::vector<uint8_t> record = zarn::Game::worldRecord(info);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "wrote 42\n");
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'a', 'b', 'c', 42, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0,   0,   0,   0,  0, 0, 0, 0};
    EXPECT_EQ(record, expected);
    auto back = zarn::Game::readWorldRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "abc");
    EXPECT_EQ(back->seed, 42);
    EXPECT_FALSE(back->thumbnail);
}

TEST(WorldRecord, ThumbnailRoundTripsAndDamageIsRefused)
{
    zarn::WorldInfo info;
    info.name = "vale";
    info.seed = -7;
    info.extra = 3;
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 2 * 3 * 4; ++i)
        rgb.insert(rgb.end(), {uint8_t(i + 1), uint8_t(2 * i + 1), uint8_t(200 - i)});
    info.thumbnail = std::make_unique<zarn::Sprite>(nullptr, false);
    info.thumbnail->setVoxels(2, 3, 4, rgb.data(), true);
    testing::internal::CaptureStdout();
    const std::vector<uint8_t> record = zarn::Game::worldRecord(info);
    testing::internal::GetCapturedStdout();
    auto back = zarn::Game::readWorldRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->extra, 3);
    ASSERT_TRUE(back->thumbnail);
    EXPECT_EQ(back->thumbnail->getSizeX(), 2);
    EXPECT_EQ(back->thumbnail->getSizeZ(), 4);
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(0, std::memcmp(back->thumbnail->voxelAt(x, y, z), info.thumbnail->voxelAt(x, y, z), 3));
    // Every cut short of the whole record is refused, never read past.
    for (size_t cut = 0; cut < record.size(); ++cut)
        EXPECT_FALSE(zarn::Game::readWorldRecord({record.begin(), record.begin() + long(cut)})) << cut;
    // Sizes no model has, and a name longer than the record.
    std::vector<uint8_t> huge = record;
    huge[4 + 4 + 12] = 0xff; // size X
    huge[4 + 4 + 13] = 0xff;
    EXPECT_FALSE(zarn::Game::readWorldRecord(huge));
    std::vector<uint8_t> longName = record;
    longName[3] = 0x7f;
    EXPECT_FALSE(zarn::Game::readWorldRecord(longName));
}

TEST(WorldRecord, TheWorldListSurvivesARestart)
{
    GameRig rig;
    rig.start();
    {
        zarn::Game& game = *rig.game;
        auto first = std::make_unique<zarn::WorldInfo>();
        first->name = "first";
        first->seed = 11;
        auto second = std::make_unique<zarn::WorldInfo>();
        second->name = "second";
        second->seed = 22;
        testing::internal::CaptureStdout();
        game.saveWorldInfo(0, first.get(), true);
        game.saveWorldInfo(1, second.get(), false);
        testing::internal::GetCapturedStdout();
        zarn::ByteBuffer count;
        count.writeInt32(2);
        ASSERT_TRUE(game.worldsDatabase.put("num", count.data));
    }
    rig.game.reset();
    rig.start();
    ASSERT_EQ(rig.game->worlds.size(), 2u);
    EXPECT_EQ(rig.game->worlds[0]->name, "first");
    EXPECT_EQ(rig.game->worlds[1]->seed, 22);
}

TEST(WorldRecord, ACountBeyondTheStoredWorldsReadsThoseThatExist)
{
    GameRig rig;
    {
        zarn::Database db;
        ASSERT_TRUE(db.open("Save/worlds.db"));
        zarn::WorldInfo info;
        info.name = "only";
        testing::internal::CaptureStdout();
        ASSERT_TRUE(db.put("0", zarn::Game::worldRecord(info)));
        testing::internal::GetCapturedStdout();
        zarn::ByteBuffer count;
        count.writeInt32(2000000000);
        ASSERT_TRUE(db.put("num", count.data));
    }
    rig.start();
    ASSERT_EQ(rig.game->worlds.size(), 1u);
    EXPECT_EQ(rig.game->worlds[0]->name, "only");
}

} // namespace
