/*
 * Tests how CharacterStore keeps characters in an SQLite file: compressed on save, inflated and
 * parsed on load, with missing and damaged blobs told apart. The fixture opens the same file
 * twice, so a test can act through store and then use raw to inspect the bytes or plant bad ones.
 * Much of it concerns loss of data: a blob that cannot be loaded must stay where it is, be copied
 * aside if possible, and block saves to its slot until the character is removed.
 */
#include "core/storage/character_store.h"

#include "core/storage/byte_buffer.h"
#include "core/records/creature.h"
#include "core/storage/save_serializer.h"

#include "tests/core/storage/short_busy_wait.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace zarn;

namespace {

class CharacterStoreTest : public ::testing::Test {
protected:
    ShortBusyWait shortBusyWait; // these tests hold locks on the file
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, and the folder name is
        // known only after the call.
        std::string pattern = (fs::temp_directory_path() / "dravenmoor-chars-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "characters.db").string();
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(raw.open(path));
    }
    void TearDown() override
    {
        // Both connections are closed before the folder that holds their file is deleted.
        store.close();
        raw.close();
        fs::remove_all(folder);
    }

    // Also used to fill the target of a load that should fail, with a level that is not in the
    // blob, so a partly applied load is noticed.
    static void makeHero(Creature& c, int32_t level)
    {
        c.entity.kind = 0;
        c.entity.level = level;
        setEntityName(c.entity.name, "Hero");
        c.player = std::make_unique<PlayerRecord>();
        c.player->worldName = "world";
        c.inventory.bags.assign(6, {});
        c.inventory.money = 50;
    }

    std::vector<uint8_t> stored(const std::string& key)
    {
        ByteBuffer b;
        // A function that returns a value cannot use ASSERT, so a missing key is recorded as a
        // failure and the test goes on.
        EXPECT_TRUE(raw.get(key, b)) << key;
        return b.data;
    }

    fs::path folder;
    std::string path;
    CharacterStore store;
    Database raw; // a second look at the same file
};

} // namespace

TEST_F(CharacterStoreTest, SavesCompressedUnderTheDecimalIndex)
{
    Creature hero(1);
    makeHero(hero, 12);
    ASSERT_TRUE(store.save(3, hero));
    ASSERT_TRUE(store.saveCount(4));
    ASSERT_TRUE(store.saveSlot(3));

    ByteBuffer blob(stored("3"));
    ASSERT_TRUE(blob.decompress()) << "stored compressed";
    int32_t version = 0;
    blob.readInt32(version);
    EXPECT_EQ(version, 11);

    int32_t count = 0, slot = 0;
    EXPECT_EQ(store.loadCount(count), Database::Read::found);
    EXPECT_EQ(store.loadSlot(slot), Database::Read::found);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(stored("num"), (std::vector<uint8_t>{4, 0, 0, 0}));

    Creature loaded(7);
    ASSERT_EQ(store.load(3, loaded), CharacterStore::Load::loaded);
    EXPECT_EQ(loaded.entity.level, 12);
    EXPECT_STREQ(loaded.entity.name, "Hero");
    EXPECT_EQ(loaded.inventory.money, 50);
    EXPECT_EQ(loaded.player->worldName, "world");
    // The target keeps its own id, 7, although the hero was saved with id 1 in slot 3.
    EXPECT_EQ(loaded.id, 7);

    Creature none(8);
    EXPECT_EQ(store.load(0, none), CharacterStore::Load::missing);
}

TEST_F(CharacterStoreTest, ACopyTakenForSavingSavesTheSameBytes)
{
    Creature hero(1);
    makeHero(hero, 6);
    hero.player->revealedPlaces = {{1, 2}};
    hero.inventory.bags[2] = {{3, Item{}}};
    StatusEffect e;
    e.type = 9;
    hero.statusEffects.push_back(e);
    hero.savedValueB = 2.0f;

    Creature copy(1);
    copyCharacterForSave(hero, copy);
    // Changing the original after the copy shows that the two share no collection. The places are
    // put back before the second save so that the blobs can be compared.
    hero.player->revealedPlaces.clear(); // the original plays on
    ByteBuffer fromCopy, expected;
    SaveSerializer(fromCopy).saveCharacter(copy);
    hero.player->revealedPlaces = {{1, 2}};
    SaveSerializer(expected).saveCharacter(hero);
    EXPECT_EQ(fromCopy.data, expected.data);
}

TEST_F(CharacterStoreTest, DamagedBlobsAreRefusedAndKept)
{
    Creature hero(1);
    makeHero(hero, 12);
    ASSERT_TRUE(store.save(0, hero));
    ByteBuffer good(stored("0"));

    ByteBuffer impossible; // inflates cleanly, but a count is impossible
    {
        Creature c(1);
        makeHero(c, 5);
        SaveSerializer(impossible).saveCharacter(c);
        const int32_t nameOffset = 4 + 24 + 12 + 4 + 4 + 4 + 1 + 1 + 4 + 4 + 11 * 160;
        // This is the highest byte of the name's length: 4 turns into 0x80000004, or -2147483644.
        // It is changed before compressing, so inflating succeeds and only the parsing can refuse
        // it.
        impossible.data[nameOffset + 3] = 0x80; // a negative name length
        ASSERT_TRUE(impossible.compress());
    }
    const std::vector<std::vector<uint8_t>> damaged = {
        {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'},
        std::vector<uint8_t>(good.data.begin(), good.data.begin() + good.size() / 2),
        impossible.data,
    };
    for (const auto& blob : damaged) {
        ASSERT_TRUE(raw.put("1", blob));
        Creature target(9);
        makeHero(target, 33);
        EXPECT_EQ(store.load(1, target), CharacterStore::Load::damaged);
        EXPECT_EQ(target.entity.level, 33) << "nothing half-loaded";
        EXPECT_STREQ(target.entity.name, "Hero");
        EXPECT_EQ(stored("1"), blob) << "the stored blob stays";

        // Kept aside as well, and never written over in its place until
        // the character is deleted.
        EXPECT_EQ(stored("1.damaged"), blob);
        EXPECT_FALSE(store.save(1, target));
        EXPECT_EQ(stored("1"), blob);
        ASSERT_TRUE(store.remove(1));
        ASSERT_TRUE(store.save(1, target));
        EXPECT_EQ(stored("1.damaged"), blob);
        // Clears the copy set aside, so the next round finds only what its own load put there.
        raw.remove("1.damaged");
    }
}

TEST_F(CharacterStoreTest, SlotIsGuardedWhenTheDamagedBlobCannotBeKeptAside)
{
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
    ASSERT_TRUE(raw.put("2", junk));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock but still lets others read, so the load sees the junk
    // yet cannot store a copy of it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    Creature c(1);
    EXPECT_EQ(store.load(2, c), CharacterStore::Load::damaged);
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    makeHero(c, 2);
    // The lock is gone by now, so the refusal comes from the store remembering the failed load,
    // not from a busy file.
    EXPECT_FALSE(store.save(2, c)) << "a save would lose the only copy";
    EXPECT_EQ(stored("2"), junk);
    EXPECT_TRUE(store.save(3, c)) << "other slots are not affected";
}

TEST_F(CharacterStoreTest, FailedWritesAreReported)
{
    Creature hero(1);
    makeHero(hero, 4);
    ASSERT_TRUE(store.save(0, hero));
    const std::vector<uint8_t> before = stored("0");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The level differs from the stored one, so a write that got through despite the lock would
    // change the bytes compared at the end.
    hero.entity.level = 5;
    EXPECT_FALSE(store.save(0, hero));
    EXPECT_FALSE(store.saveSlot(0));
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(stored("0"), before);
}

TEST_F(CharacterStoreTest, InflationStopsAtTheLargestCharacterBlob)
{
    // Zeros read as a character of version 0 with nothing in it, and zlib
    // packs them a thousandfold: the blob one byte past the limit is a small
    // bomb.
    struct Case {
        size_t inflated;
        CharacterStore::Load want;
    };
    const Case cases[] = {
        {CharacterStore::maxBlobSize, CharacterStore::Load::loaded},
        {CharacterStore::maxBlobSize + 1, CharacterStore::Load::damaged},
        {4 * CharacterStore::maxBlobSize, CharacterStore::Load::damaged},
    };
    for (const Case& c : cases) {
        ByteBuffer bomb(std::vector<uint8_t>(c.inflated, 0));
        ASSERT_TRUE(bomb.compress());
        // The compressed blob is small even for the largest case, so its stored size gives no
        // warning; the limit has to apply to the inflated output.
        ASSERT_LT(bomb.size(), 20000) << c.inflated;
        ASSERT_TRUE(raw.put("4", bomb.data));
        Creature target(9);
        makeHero(target, 33);
        EXPECT_EQ(store.load(4, target), c.want) << c.inflated;
        if (c.want == CharacterStore::Load::damaged) {
            EXPECT_EQ(target.entity.level, 33) << c.inflated;
            EXPECT_EQ(stored("4"), bomb.data) << c.inflated;
            EXPECT_EQ(stored("4.damaged"), bomb.data) << c.inflated;
            raw.remove("4.damaged");
        }
    }
}

TEST_F(CharacterStoreTest, ACharacterLargerThanALoadAcceptsIsNotSaved)
{
    Creature hero(1);
    makeHero(hero, 8);
    ASSERT_TRUE(store.save(0, hero));
    const std::vector<uint8_t> before = stored("0");

    // Rounding down and adding one makes the items alone exceed the limit. With a limit of 1000
    // and items of 160 bytes, 6 + 1 = 7 items take 1120.
    hero.player->items.resize(CharacterStore::maxBlobSize / Item::byteSize + 1);
    testing::internal::CaptureStdout();
    // EXPECT rather than ASSERT, so that the captured output is still collected on the next line
    // if the save wrongly succeeds.
    EXPECT_FALSE(store.save(0, hero));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("character 0 not saved"), std::string::npos);
    EXPECT_EQ(stored("0"), before) << "the last copy that loads stays";
}
