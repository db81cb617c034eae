/*
 * Checks that characters, world entries and the list of worlds come back from the Save folder as
 * they were stored, and that damaged or impossible entries are refused. The tests either call the
 * record functions directly or start a game on a rig, save, destroy the game and start another in
 * the same folder. The live character belongs to the running world, so it is changed and read
 * under the world's main mutex, and the lock is let go before a save or load is called. The last
 * test makes a character through the menu and compares its saved bytes before and after a restart.
 */
#include "core/math/floor_divide.h"
#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "core/storage/byte_buffer.h"
#include "core/storage/save_serializer.h"
#include "game/game.h"
#include "core/storage/character_store.h"
#include "interface/menus/front_end.h"
#include "interface/menus/menu_widgets.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "tests/render/zones/zone_fixture.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The item the tests look for in a loaded character's list. It has to agree with the one the game
// gives in every field that equals() compares.
zarn::Item snowBerryMash()
{
    zarn::Item mash;
    mash.type = 1;
    mash.subtype = 7;
    return mash;
}

// Counts rather than searches, so that a second copy shows as 2. The creature must have a player
// record, for it is used unchecked.
size_t mashCount(const zarn::Creature& creature)
{
    const zarn::Item mash = snowBerryMash();
    return size_t(std::count_if(creature.player->items.begin(), creature.player->items.end(),
                                [&](const zarn::Item& known) { return known.equals(mash); }));
}

// The slot is set by hand so that a test can save without going through the menu. The lock is
// taken because the game's threads are running by then.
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
    // A bare creature has no player record, and the list of items is part of one, so it is made
    // before the load.
    loaded.player = std::make_unique<zarn::PlayerRecord>();
    ASSERT_TRUE(game.loadCharacter(0, loaded));
    EXPECT_EQ(loaded.entity.level, 12);
    EXPECT_EQ(loaded.inventory.money, 345);
    ASSERT_TRUE(loaded.player);
    // Nothing in this test gave the character the mash before this save, yet the loaded one has it
    // once.
    EXPECT_EQ(mashCount(loaded), 1u);
    // Saved again knowing it, it is not appended a second time.
    {
        std::lock_guard guard(rig.world.mainMutex());
        // Now the saved list itself holds the mash, so a load that added it without looking would
        // give 2.
        rig.world.localPlayer->player->items.push_back(snowBerryMash());
    }
    game.saveCharacter();
    zarn::Creature again(0);
    again.player = std::make_unique<zarn::PlayerRecord>();
    ASSERT_TRUE(game.loadCharacter(0, again));
    EXPECT_EQ(mashCount(again), 1u);
}

// A slot of -1 means that no character is in play. Saving then must not fall back to slot 0, and a
// load from a negative slot is refused.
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

// Deleting a character moves those after it down by one. Slot 2 becomes 1 when character 0 goes,
// -1 when 2 itself goes, and stays 2 when 3 goes. With no character in play, -1 stays -1.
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
        // The game is closed before the store is opened, so what is read is what it left on disk.
        rig.game.reset();
        ASSERT_TRUE(store.open());
        // 99 is expected by none of the cases, so a load that left the value untouched would be
        // noticed.
        int32_t stored = 99;
        // The entry must be found even where the slot is -1: having no character is stored as a
        // value and not by leaving the entry out.
        ASSERT_EQ(store.loadSlot(stored), zarn::Database::Read::found);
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
        // Slot 5 with a count of 0 points at a character that does not exist. If the game took it
        // over, the save below would create an entry at 5.
        store.saveSlot(5);
    }
    rig.start();
    EXPECT_EQ(rig.game->characterSlot, -1);
    rig.game->saveCharacter();
    zarn::Creature loaded(0);
    EXPECT_FALSE(rig.game->loadCharacter(5, loaded));
}

// The length takes 4 bytes, the name 3 without a terminator, and the seed and the empty rest 20:
// together 27. Existing files depend on this layout, so it is compared byte for byte.
TEST(WorldRecord, NameSeedAndNoThumbnailIsTwentySevenBytes)
{
    zarn::WorldInfo info;
    info.name = "abc";
    info.seed = 42;
    testing::internal::CaptureStdout();
    const std::vector<uint8_t> record = zarn::Game::worldRecord(info);
    // Making a record prints a line. It is checked here, while other tests capture it only to keep
    // the output quiet.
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
    // The 24 voxels all have different colours and the three sizes differ too, so swapped axes or
    // a shifted byte would show in the comparison.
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
    // The length takes 4 bytes and "vale" 4 more, and 12 bytes further on the size begins, at
    // offset 20. Its two low bytes set to 0xff turn 2 into 65535.
    huge[4 + 4 + 12] = 0xff; // size X
    huge[4 + 4 + 13] = 0xff;
    EXPECT_FALSE(zarn::Game::readWorldRecord(huge));
    std::vector<uint8_t> longName = record;
    // The top byte of the little-endian length turns 4 into 0x7f000004, about 2.1 billion. That is
    // still positive, so a check for negative lengths alone would let it through.
    longName[3] = 0x7f;
    EXPECT_FALSE(zarn::Game::readWorldRecord(longName));
}

// Read back at the next start with the models' device, a thumbnail is meshed
// to be drawn on the world list's row, as the running world's was made;
// without a device it stays a grid.
TEST(WorldRecord, AThumbnailReadWithTheModelsDeviceIsMeshed)
{
    zarn::WorldInfo info;
    info.name = "vale";
    const uint8_t rgb[3] = {90, 160, 40};
    info.thumbnail = std::make_unique<zarn::Sprite>(nullptr, false);
    info.thumbnail->setVoxels(1, 1, 1, rgb, true);
    testing::internal::CaptureStdout();
    const std::vector<uint8_t> record = zarn::Game::worldRecord(info);
    testing::internal::GetCapturedStdout();
    // The sprite manager holds a pointer to the graphics, so the graphics are declared first and
    // outlive it.
    RecordingGraphics graphics;
    const zarn::SpriteManager models(&graphics);
    const auto meshed = zarn::Game::readWorldRecord(record, &models);
    ASSERT_TRUE(meshed && meshed->thumbnail);
    // A single voxel has no neighbour to hide a face, so all six are drawn with two triangles
    // each: 12.
    EXPECT_EQ(meshed->thumbnail->getTriangleCount(), 12) << "a voxel's six faces";
    EXPECT_TRUE(meshed->thumbnail->getVertexBuffer());
    EXPECT_EQ(0, std::memcmp(meshed->thumbnail->voxelAt(0, 0, 0), rgb, 3));
    const auto plain = zarn::Game::readWorldRecord(record);
    ASSERT_TRUE(plain && plain->thumbnail);
    EXPECT_EQ(plain->thumbnail->getTriangleCount(), 0);
}

// The entries are written through the game but the count by hand, since the reader at the next
// start takes its number of worlds from "num".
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
    // The first game is destroyed before the next one starts, so its world database is closed when
    // the file is opened again.
    rig.game.reset();
    rig.start();
    ASSERT_EQ(rig.game->worlds.size(), 2u);
    EXPECT_EQ(rig.game->worlds[0]->name, "first");
    EXPECT_EQ(rig.game->worlds[1]->seed, 22);
}

// A tile of the player's square at the map's level: its shown columns one
// colour, one layer high.
std::shared_ptr<zarn::MapTile> tileOfColour(uint8_t red)
{
    auto tile = std::make_shared<zarn::MapTile>();
    tile->model = std::make_unique<zarn::Sprite>(nullptr, true);
    tile->model->resize(zarn::tileGridSize, zarn::tileGridSize, 1);
    const uint8_t colour[3] = {red, 90, 40};
    // Each column gets one voxel at layer 0, so the picture taken of this tile shows the given red
    // wherever it is sampled.
    for (int32_t y = 0; y < zarn::tileGridSize; ++y)
        for (int32_t x = 0; x < zarn::tileGridSize; ++x)
            tile->model->setVoxel(x, y, 0, colour);
    return tile;
}

// Each save of the running world's entry takes a fresh picture of the map
// round the player; before the map has any there it keeps what it had, and
// another world's entry never changes.
TEST(WorldRecord, TheRunningWorldsEntryGetsTheMapRoundThePlayerAtEachSave)
{
    GameRig rig;
    rig.start();
    zarn::Game& game = *rig.game;
    zarn::WorldMap map(&rig.world, nullptr);
    // The game only borrows the map, which lives on the stack here and ends before the rig does.
    // The pointer is therefore cleared at the end of the test.
    game.worldMap = &map;
    zarn::WorldInfo running, other;
    running.name = rig.world.name();
    running.seed = rig.world.seed();
    other.name = "other";
    // The seed differs as well as the name, so this entry cannot be taken for the running world.
    other.seed = running.seed + 1;
    other.thumbnail = std::make_unique<zarn::Sprite>(nullptr, false);
    // The address is remembered, so even a new picture with the same content would count as a
    // change.
    const zarn::Sprite* kept = other.thumbnail.get();
    const int32_t edge = map.levels[size_t(game.mapZoom)].edge;
    const zarn::WorldPosition& stands = rig.world.localPlayer->entity.position;
    // Dividing by 65536 turns a position into whole blocks, and the floor division finds the map
    // square. Plain division would round towards zero: block -1 would fall in square 0 instead of
    // -1.
    const zarn::TileKey square{zarn::floorDivide(int32_t(stands.x / 65536), edge),
                               zarn::floorDivide(int32_t(stands.y / 65536), edge), game.mapZoom};

    testing::internal::CaptureStdout();
    game.saveWorldInfo(0, &running, true);
    // The map has no tile at the player's place yet and the entry had no picture before, so it
    // still has none.
    EXPECT_FALSE(running.thumbnail) << "no map yet";
    map.tiles[square] = tileOfColour(120);
    game.saveWorldInfo(0, &running, true);
    ASSERT_TRUE(running.thumbnail);
    // The integer division counts the whole tiles before the middle one. Times the samples of a
    // tile, this gives the first sample of the tile that shows the player's square.
    const int32_t middle = zarn::WorldMap::thumbnailTiles / 2 * zarn::tileSamples;
    EXPECT_EQ(running.thumbnail->voxelAt(middle, middle, 0)[0], 120);
    map.tiles[square] = tileOfColour(200);
    game.saveWorldInfo(0, &running, true);
    // Only the map's tile was exchanged, so the new red proves that the picture was made again and
    // not kept from the save before.
    EXPECT_EQ(running.thumbnail->voxelAt(middle, middle, 0)[0], 200) << "a fresh picture";
    game.saveWorldInfo(1, &other, true);
    EXPECT_EQ(other.thumbnail.get(), kept);
    testing::internal::GetCapturedStdout();
    game.worldMap = nullptr;
}

// The count claims two billion worlds where one is stored. Reading has to end where the entries
// do, for trusting the count would mean as many lookups.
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

// The blob a character saves as, its rotation aside (a load zeroes it).
std::vector<uint8_t> savedBytes(const zarn::Creature& character)
{
    // The character is copied first, so that zeroing the rotation does not touch the live one. The
    // caller holds the world's mutex when the character is in play.
    zarn::Creature copy(0);
    zarn::copyCharacterForSave(character, copy);
    copy.entity.rotation = {0, 0, 0};
    zarn::ByteBuffer bytes;
    zarn::SaveSerializer(bytes).saveCharacter(copy);
    return bytes.data;
}

// Rarity and material are fixed values other than zero, so losing either in a save would change
// the bytes compared.
zarn::Item gear(uint8_t type, int32_t subtype, int32_t modifier)
{
    zarn::Item item;
    item.type = type;
    item.subtype = subtype;
    item.modifier = modifier;
    item.rarity = 3;
    item.material = 2;
    return item;
}

// A character made through the start menu, then played: it walked, fought,
// gained and spent, pinned the map and discovered cells. Returning to the
// menu saves it; a new game in the same folder continues it.
TEST(ContinueAfterRestart, BringsBackTheWholeCharacter)
{
    GameRig rig;
    std::vector<uint8_t> before;
    zarn::WorldPosition where{};
    {
        auto engine = std::make_unique<quoral::Engine>();
        rig.startOnEngine(*engine);
        zarn::Game& game = *rig.game;
        zarn::Interface& ui = game.interface;
        ui.startMenuRoot->setVisible(false);
        ui.characterSelectionRoot->setVisible(true);
        // The folder is new and the list is empty, so index 0 is one past its end and stands for a
        // new character.
        ui.selectedCharacter = 0;
        game.selectCharacter();
        ui.characterNameLabel->setText(u"edit", u"Wanderer", true);
        game.createCharacter();
        {
            std::lock_guard guard(rig.world.mainMutex());
            zarn::Creature& me = *rig.world.localPlayer;
            zarn::EntityData& e = me.entity;
            // The small remainders 77 and 3 would be lost if positions were saved in whole blocks,
            // and the negative y tests the sign.
            e.position = {65536LL * 1234 + 77, -65536LL * 567, 65536LL * 48 + 3};
            e.rotation = {0, 0, 90};
            e.level = 9;
            e.experience = 4321;
            e.health = 250.5f;
            e.specialization = 2;
            e.equipment[zarn::kSlotLeftHand] = gear(3, 4, 17);
            me.inventory.bags[1] = {{3, gear(1, 2, 0)}, {1, gear(4, 1, 30)}};
            me.inventory.money = 2024;
            zarn::StatusEffect poison;
            poison.type = 9;
            poison.value = 2.0f;
            poison.time = 9000.0f;
            poison.sourceId = 77;
            me.statusEffects = {poison};
            zarn::PlayerRecord& record = *me.player;
            // A load adds the mash if it is lacking. Without it in the list now, the loaded
            // character would hold one item more and the byte comparison at the end would fail.
            if (mashCount(me) == 0)
                record.items.push_back(snowBerryMash());
            record.visitedPlaces.insert({3, -4});
            record.travelDestinations.insert({100, 200});
            record.clearedPlaces().insert({5, 6});
            record.regionCoins[{1, 2}] = 3;
            record.knownCells.insert({77, -78});
            record.mapPins[{0, -1}].push_back({0, 1200, -560, 47});
            record.worldSeed = 5;
            record.worldName = "vale";
            // Taken last under the same lock, when every change is in, so no tick of the world can
            // come between the changes and the copy.
            before = savedBytes(me);
            where = e.position;
        }
        // This makes the save that the second half depends on; nothing above has stored the
        // changes yet.
        game.returnToMenu();
        rig.game.reset();
    }

    auto engine = std::make_unique<quoral::Engine>();
    rig.startOnEngine(*engine);
    zarn::Game& game = *rig.game;
    // Slot and list were read back from disk, and "Continue" needs both to know whom to load.
    ASSERT_EQ(game.characterSlot, 0);
    ASSERT_EQ(game.characters.size(), 1u);
    zarn::StartMenuWidget* menu = game.interface.startMenuWidget;
    ASSERT_TRUE(menu);
    menu->hoveredItem = 3; // "Continue"
    ASSERT_TRUE(zarn::carryOutStartMenuChoice(game));
    {
        std::lock_guard guard(rig.world.mainMutex());
        const zarn::Creature& me = *rig.world.localPlayer;
        EXPECT_EQ(me.entity.position, where);
        EXPECT_STREQ(me.entity.name, "Wanderer");
        EXPECT_EQ(me.inventory.money, 2024);
        // Asserted first because bag 1 is used by index on the next line.
        ASSERT_GT(me.inventory.bags.size(), 1u);
        EXPECT_EQ(me.inventory.bags[1].size(), 2u);
        ASSERT_TRUE(me.player);
        EXPECT_EQ(me.player->knownCells.count({77, -78}), 1u);
        EXPECT_EQ(me.player->mapPins.at({0, -1}), (std::vector<zarn::MapPin>{{0, 1200, -560, 47}}));
        EXPECT_EQ(mashCount(me), 1u);
        // Everything the character is saved with, byte for byte.
        EXPECT_EQ(savedBytes(me), before);
    }
    // It continues in the world it was saved in.
    EXPECT_EQ(game.wantedWorldSeed, 5);
    // Seed and name were stored in the character's own record, so the game knows which world to
    // open without asking the player.
    EXPECT_EQ(game.wantedWorldName, "vale");
    rig.game.reset();
}

} // namespace
