/*
 * Runs the blob store against real SQLite files and checks it from both sides. The fixture makes a
 * temporary folder for a test and deletes it afterwards; in between, a Database works on the path
 * while raw SQLite connections read rows back or hold a lock on the same file. That second view
 * shows what is in the file, not just what the store reports. Later tests overwrite bytes of the
 * file and check what opening it recovers and prints. The last test needs no file and counts the
 * rounds of the schema retry loop.
 */
#include "core/storage/database.h"
#include "core/storage/save_notices.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/schema_retry.h"

#include "tests/core/storage/short_busy_wait.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;
using zarn::ByteBuffer;
using zarn::Database;

namespace {

// The Database objects are locals of the test bodies, so they are destroyed before TearDown
// deletes the folder they work in.
class DatabaseTest : public ::testing::Test {
protected:
    // As a member it sets the timeout before SetUp runs and puts the old value back when the
    // fixture is destroyed.
    ShortBusyWait shortBusyWait; // these tests hold locks on the file
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the pattern
        // holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "dravenmoor-db-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "blobs.db").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Rows as a second connection sees them, in key order.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> rows()
    {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, "SELECT key, value FROM blobs ORDER BY key", -1, &s,
                                     nullptr),
                  SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // SQLite gives a null pointer for an empty blob, and the range below then runs from
            // null to null. The pointers last only until the next step, so both columns are copied
            // here.
            const auto* v = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
            int n = sqlite3_column_bytes(s, 1);
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                             std::vector<uint8_t>(v, v + (v ? n : 0)));
        }
        sqlite3_finalize(s);
        sqlite3_close(raw);
        return out;
    }

    // A second connection to the file that holds the lock the statement
    // takes, until released.
    sqlite3* lockedBy(const char* begin)
    {
        // The transaction stays open with the connection, and the caller must hand the result to
        // release(). EXPECT is used because ASSERT cannot return from a function that has a
        // result.
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, begin, nullptr, nullptr, nullptr), SQLITE_OK);
        return other;
    }
    static void release(sqlite3* other)
    {
        // The rollback gives up the lock without writing anything.
        EXPECT_EQ(sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }

    fs::path folder;
    std::string path;
};

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The two values differ in length as well as content, so a replacement that kept part of the old
// value would show.
const std::vector<uint8_t> alpha = {1, 2, 3};
const std::vector<uint8_t> beta = {9, 8, 7, 6};

} // namespace

TEST_F(DatabaseTest, CreatesTheBlobsTableExactly)
{
    Database db;
    ASSERT_TRUE(db.open(path));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // sqlite_master keeps the text of the CREATE statement, so this comparison pins column names,
    // types and spacing alike.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT sql FROM sqlite_master WHERE name = 'blobs'", -1,
                                 &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                 "CREATE TABLE blobs(key TEXT PRIMARY KEY, value BLOB)");
    // The statement stands on a row and still holds a read lock, which under a rollback journal
    // would keep the put below from committing. sqlite3_close also refuses while a statement is
    // open.
    sqlite3_finalize(s);
    sqlite3_close(raw);

    // Reopening a file that has the table keeps its rows.
    ASSERT_TRUE(db.put("k", alpha));
    // The first store is still open here, so the row is read through a second connection to the
    // same file.
    Database again;
    ASSERT_TRUE(again.open(path));
    ByteBuffer out;
    EXPECT_TRUE(again.get("k", out));
    EXPECT_EQ(out.data, alpha);
}

TEST_F(DatabaseTest, PutGetReplaceAndEmptyValues)
{
    Database db;
    ASSERT_TRUE(db.open(path));

    ByteBuffer out;
    // Filled beforehand so that a miss which clears the buffer or moves its cursor is noticed.
    out.data = {42};
    out.cursor = 1;
    EXPECT_FALSE(db.get("missing", out));
    EXPECT_EQ(out.data, std::vector<uint8_t>{42});
    EXPECT_EQ(out.cursor, 1);

    ASSERT_TRUE(db.put("0", alpha));
    ASSERT_TRUE(db.put("num", std::vector<uint8_t>{}));
    ASSERT_TRUE(db.get("0", out));
    EXPECT_EQ(out.data, alpha);
    // The cursor stood at 1, so a successful get also rewinds the buffer.
    EXPECT_EQ(out.cursor, 0);

    // Without old bytes in the buffer, a get that left it alone would pass for one that read an
    // empty value.
    out.data = {5, 5};
    ASSERT_TRUE(db.get("num", out));
    EXPECT_TRUE(out.data.empty());

    ASSERT_TRUE(db.put("0", beta));
    ASSERT_TRUE(db.get("0", out));
    EXPECT_EQ(out.data, beta);
    EXPECT_EQ(rows().size(), 2u) << "a replaced key is stored once";

    // Keys are bound, never spliced into the SQL.
    const std::string hostile = "x'); DROP TABLE blobs; --";
    ASSERT_TRUE(db.put(hostile, alpha));
    ASSERT_TRUE(db.get(hostile, out));
    EXPECT_EQ(out.data, alpha);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(DatabaseTest, RenameAndRemove)
{
    Database db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.put("a", alpha));
    ASSERT_TRUE(db.put("b", beta));

    // Onto a key that exists: refused, both rows unchanged.
    EXPECT_FALSE(db.rename("a", "b"));
    // Read through a second connection and ordered by key, so index 0 is "a" and index 1 is "b".
    auto before = rows();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0], std::make_pair(std::string("a"), alpha));
    EXPECT_EQ(before[1], std::make_pair(std::string("b"), beta));

    EXPECT_FALSE(db.rename("nothing", "c")) << "a missing source moves nothing";

    EXPECT_TRUE(db.rename("a", "c"));
    ByteBuffer out;
    EXPECT_FALSE(db.get("a", out));
    ASSERT_TRUE(db.get("c", out));
    EXPECT_EQ(out.data, alpha);

    EXPECT_TRUE(db.remove("c"));
    EXPECT_FALSE(db.get("c", out));
    EXPECT_TRUE(db.remove("c")) << "removing a missing key is not an error";
    // Of the two rows, "a" became "c" and was removed, which leaves "b".
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(DatabaseTest, FailedWritesAreReportedAndKeepTheOldValue)
{
    Database db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.put("0", alpha));

    // Another connection holds the write lock: the SELECT still runs, but
    // neither the UPDATE nor the INSERT can complete.
    sqlite3* other = lockedBy("BEGIN IMMEDIATE;");
    // Each of these calls waits for the lock only as long as the fixture's short timeout. An
    // existing key and a new one are both tried.
    EXPECT_FALSE(db.put("0", beta));
    EXPECT_FALSE(db.put("1", beta));
    EXPECT_FALSE(db.rename("0", "2"));
    EXPECT_FALSE(db.remove("0"));
    release(other);

    ByteBuffer out;
    // Reading through the same store after the release shows that no refused write was kept back
    // and applied late.
    ASSERT_TRUE(db.get("0", out));
    EXPECT_EQ(out.data, alpha);
    EXPECT_FALSE(db.get("1", out));

    // A closed store fails everything.
    db.close();
    EXPECT_FALSE(db.put("0", beta));
    EXPECT_FALSE(db.get("0", out));
    EXPECT_FALSE(db.rename("0", "3"));
    EXPECT_FALSE(db.remove("0"));
}

TEST_F(DatabaseTest, AReadThatFailsIsNeverTakenForAMissingKey)
{
    Database db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.put("0", alpha));
    // Another game writing: its exclusive lock keeps every reader out.
    sqlite3* other = lockedBy("BEGIN EXCLUSIVE;");
    ByteBuffer out;
    // read() tells failed from absent, which get() reports alike as false. A caller looking for a
    // free key needs the difference, or it could write over a row it was unable to read.
    EXPECT_EQ(db.read("0", out), Database::Read::failed);
    EXPECT_EQ(db.read("1", out), Database::Read::failed) << "an unread key is not known to be free";
    EXPECT_NE(db.lastError(), "");
    release(other);
    // The same store answers correctly once the lock is gone, so a failed read does not spoil
    // later ones.
    EXPECT_EQ(db.read("1", out), Database::Read::absent);
    EXPECT_EQ(db.read("0", out), Database::Read::found);
    EXPECT_EQ(out.data, alpha);
}

TEST_F(DatabaseTest, ADamagedFileIsKeptAsideWholeAndWhatReadsOfItCarriesOn)
{
    // Rows of a few pages each, so that damage to one page leaves others.
    std::map<std::string, std::vector<uint8_t>> written;
    // Sizes run from 3000 to 3011 bytes and each value is filled with its own key number, so a row
    // recovered under the wrong key cannot match. Together that is over 36000 bytes, so the
    // overwrite at 24576 to 28671 falls inside the file.
    for (int k = 0; k < 12; ++k)
        written[std::to_string(k)] = std::vector<uint8_t>(3000 + size_t(k), uint8_t(k));
    struct Case {
        const char* what;
        std::function<void(std::fstream&)> damage;
    };
    const Case cases[] = {
        {"a page overwritten", [](std::fstream& f) { f.seekp(4096 * 6); f << std::string(4096, 'x'); }},
        {"no database at all", [](std::fstream& f) { f.seekp(0); f << std::string(8192, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves its rebuilt database here, and each case must start from a new
        // one.
        fs::remove(path);
        {
            // The block ends this store's life before the file is damaged from outside.
            Database db;
            ASSERT_TRUE(db.open(path));
            for (const auto& [key, value] : written)
                ASSERT_TRUE(db.put(key, value));
        }
        {
            // Opening for both reading and writing keeps the contents, where writing alone would
            // truncate the file. The block closes the stream, so the damage is on file before it
            // is read back.
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            c.damage(file);
        }
        const std::string damagedBytes = fileBytes(path);

        testing::internal::CaptureStdout();
        Database db;
        ASSERT_TRUE(db.open(path));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(db.damagedKeptAs, path + ".damaged");
        EXPECT_NE(said.find("kept as " + path + ".damaged"), std::string::npos) << said;
        EXPECT_EQ(fileBytes(db.damagedKeptAs), damagedBytes) << "kept as it was";
        // How many rows survive is not fixed. Those that do must be unaltered, and their number
        // must agree with what the store reports.
        int32_t recovered = 0;
        for (const auto& [key, value] : rows()) {
            EXPECT_EQ(value, written.at(key)) << key;
            ++recovered;
        }
        EXPECT_EQ(recovered, db.rowsRecovered);
        ASSERT_TRUE(db.put("new", alpha)) << "later saves land in a sound file";
        db.close();
        // The next case expects the same kept name, so this copy must go first.
        fs::remove(db.damagedKeptAs);
    }
}

TEST_F(DatabaseTest, AFileWhoseCommitsCannotBeMadeSafeFromAPowerCutIsTold)
{
    {
        Database db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.put("0", alpha));
    }
    // Another game's exclusive lock keeps the file's schema, and with it the
    // sync level, from being read.
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        sqlite3* other = locked ? lockedBy("BEGIN EXCLUSIVE;") : nullptr;
        testing::internal::CaptureStdout();
        Database db;
        // Opening succeeds in both rounds: the lock costs a warning, not the store.
        EXPECT_TRUE(db.open(path));
        const std::string said = testing::internal::GetCapturedStdout();
        // Comparing with the flag checks both ways: the warning is there when locked and missing
        // when free.
        EXPECT_EQ(said.find(path + ": its saves may not outlive a power cut (database is locked)") !=
                      std::string::npos,
                  locked)
            << said;
        // Told in the game as well: a player started from a desktop reads
        // no output.
        const std::vector<std::string> told = zarn::takeSaveProblems();
        EXPECT_EQ(told.size(), locked ? 1u : 0u);
        if (locked && !told.empty()) {
            EXPECT_EQ(told[0].find(path + ": its saves may not outlive a power cut (database is locked)"), 0u);
        }
        if (other)
            release(other);
    }
}

TEST_F(DatabaseTest, OpenFailsWhereNoFileCanBeMade)
{
    Database db;
    // SQLite creates a missing file but not a missing folder.
    EXPECT_FALSE(db.open((folder / "no-such-folder" / "x.db").string()));
    EXPECT_FALSE(db.isOpen());
}

TEST(SchemaRetry, GivesUpAfterABoundedNumberOfRounds)
{
    int rounds = 0;
    EXPECT_EQ(zarn::runWithSchemaRetry(Database::schemaRetries,
                                       [&] { ++rounds; return SQLITE_SCHEMA; }),
              SQLITE_SCHEMA);
    // The first attempt is not a retry, hence one round more than the limit.
    EXPECT_EQ(rounds, Database::schemaRetries + 1);

    rounds = 0;
    // Rounds 1 and 2 ask for another try and round 3 finishes, so the loop must stop there and
    // pass on its result.
    EXPECT_EQ(zarn::runWithSchemaRetry(Database::schemaRetries,
                                       [&] { return ++rounds < 3 ? SQLITE_SCHEMA : SQLITE_DONE; }),
              SQLITE_DONE);
    EXPECT_EQ(rounds, 3);
}
