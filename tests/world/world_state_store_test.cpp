#include "world/world_state_store.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"
#include "core/storage/save_serializer.h"
#include "core/records/world_state.h"

#include "tests/core/storage/short_busy_wait.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace zarn;

namespace {

class WorldStateStoreTest : public ::testing::Test {
protected:
    ShortBusyWait shortBusyWait; // these tests hold locks on the file
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "dravenmoor-world-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "world.db").string();
        ASSERT_TRUE(db.open(path));
    }
    void TearDown() override
    {
        db.close();
        fs::remove_all(folder);
    }

    static WorldState sample()
    {
        WorldState s;
        s.dayCount = 4;
        s.timeOfDay = 1000.0f;
        s.deadCreatures = {11, 12};
        ZoneState& z = s.zoneStates[{3, -2}];
        z.stateFlags = 2;
        z.objects.resize(2);
        z.stateValue = 6;
        return s;
    }

    std::vector<uint8_t> blobOfVersion(int32_t version)
    {
        ByteBuffer b;
        SaveSerializer s(b);
        s.worldStateVersion = version;
        s.saveWorldState(sample());
        return b.data;
    }

    fs::path folder;
    std::string path;
    Database db;
};

} // namespace

TEST_F(WorldStateStoreTest, StoresAndLoadsUncompressedUnderState)
{
    WorldState state;
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::absent);

    ASSERT_TRUE(storeWorldState(db, sample()));
    ByteBuffer raw;
    ASSERT_TRUE(db.get("state", raw));
    int32_t version = 0;
    raw.readInt32(version);
    EXPECT_EQ(version, 44) << "stored as it stands, not compressed";

    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::loaded);
    EXPECT_EQ(state.dayCount, 4);
    EXPECT_EQ(state.deadCreatures, (std::set<int64_t>{11, 12}));
    ASSERT_EQ(state.zoneStates.count({3, -2}), 1u);
    EXPECT_EQ(state.zoneStates.at({3, -2}).objects.size(), 2u);
}

TEST_F(WorldStateStoreTest, OtherVersionIsKeptAsideBeforeAFreshSave)
{
    const std::vector<uint8_t> old = blobOfVersion(43);
    ASSERT_TRUE(db.put("state", old));

    WorldState state;
    state.dayCount = 77;
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::refused);
    EXPECT_EQ(state.dayCount, 4) << "the day is taken over";
    EXPECT_TRUE(state.deadCreatures.empty()) << "nothing more of a refused blob is adopted";

    ByteBuffer kept;
    ASSERT_TRUE(db.get("state.v43", kept));
    EXPECT_EQ(kept.data, old);

    // The next save writes a fresh state; the old one survives beside it.
    ASSERT_TRUE(storeWorldState(db, state));
    ASSERT_TRUE(db.get("state.v43", kept));
    EXPECT_EQ(kept.data, old);

    // A second refusal of the same version does not overwrite the first.
    const std::vector<uint8_t> damaged(old.begin(), old.begin() + 30);
    ASSERT_TRUE(db.put("state", blobOfVersion(43)));
    ASSERT_TRUE(db.put("state.v43", damaged));
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::refused);
    ASSERT_TRUE(db.get("state.v43", kept));
    EXPECT_EQ(kept.data, damaged);
    ASSERT_TRUE(db.get("state.v43.2", kept));
    EXPECT_EQ(kept.data, old);
}

TEST_F(WorldStateStoreTest, DamagedCurrentVersionIsKeptAsideToo)
{
    std::vector<uint8_t> cut = blobOfVersion(44);
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(db.put("state", cut));
    WorldState state;
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::refused);
    EXPECT_TRUE(state.zoneStates.empty());
    ByteBuffer kept;
    ASSERT_TRUE(db.get("state.v44", kept));
    EXPECT_EQ(kept.data, cut);
}

TEST_F(WorldStateStoreTest, StrandedWhenTheBlobCannotBeKeptAside)
{
    ASSERT_TRUE(db.put("state", blobOfVersion(40)));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    WorldState state;
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::stranded);
    EXPECT_FALSE(storeWorldState(db, state)) << "a locked store reports the failed write";
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ByteBuffer still;
    ASSERT_TRUE(db.get("state", still));
    EXPECT_EQ(still.data, blobOfVersion(40));
}

// Bytes changed on the disk read as a sound state when they fall where any
// value will do (here in the dead creatures' ids): the check stored beside
// the state refuses them, and they are kept aside before a save can write
// over them.
TEST_F(WorldStateStoreTest, FlippedBytesFailTheCheckAndAreKeptAside)
{
    ASSERT_TRUE(storeWorldState(db, sample()));
    ByteBuffer stored;
    ASSERT_TRUE(db.get(worldStateKey, stored));
    std::vector<uint8_t> flipped = stored.data;
    for (size_t at : {17, 18, 25, 26})
        flipped[at] ^= 0x5A;
    ASSERT_TRUE(db.put(worldStateKey, flipped));

    WorldState state;
    state.dayCount = 77;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::refused);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("fails its check; kept as state.v44"), std::string::npos);
    EXPECT_EQ(state.dayCount, 77) << "nothing of a state failing its check is taken, not even its day";
    EXPECT_TRUE(state.deadCreatures.empty());
    ByteBuffer kept;
    ASSERT_TRUE(db.get("state.v44", kept));
    EXPECT_EQ(kept.data, flipped);

    // The next save is checked again, and loads.
    ASSERT_TRUE(storeWorldState(db, state));
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::loaded);
    EXPECT_EQ(state.dayCount, 77);
}

// A state stored by an earlier build has no check: it loads as it stands,
// and from its next save on it is checked.
TEST_F(WorldStateStoreTest, AStateWithoutACheckLoadsAndIsCheckedFromItsNextSave)
{
    const std::vector<uint8_t> earlier = blobOfVersion(44);
    ASSERT_TRUE(db.put(worldStateKey, earlier));
    WorldState state;
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::loaded);
    EXPECT_EQ(state.deadCreatures, (std::set<int64_t>{11, 12}));

    ASSERT_TRUE(storeWorldState(db, state));
    ByteBuffer check;
    ASSERT_TRUE(db.get(worldStateCheckKey, check));
    EXPECT_EQ(check.data, worldStateCheck(earlier)) << "the same state, now with its check";
    std::vector<uint8_t> changed = earlier;
    changed[16] ^= 1;
    ASSERT_TRUE(db.put(worldStateKey, changed));
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::refused);
}

// A state and its check are written together: when the check cannot be
// written the state stays as it was, so a sound state never meets a stale
// check (and is never refused for it).
TEST_F(WorldStateStoreTest, AStateIsNeverWrittenWithoutItsCheck)
{
    ASSERT_TRUE(storeWorldState(db, sample()));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER no_check BEFORE UPDATE ON blobs WHEN NEW.key = 'state.check' "
                           "BEGIN SELECT RAISE(ABORT, 'no room'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    WorldState later = sample();
    later.dayCount = 5;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(storeWorldState(db, later));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER no_check;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    WorldState state;
    EXPECT_EQ(loadStoredWorldState(db, state), WorldStateLoad::loaded);
    EXPECT_EQ(state.dayCount, 4);
}
