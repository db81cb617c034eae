#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"
#include "core/storage/save_notices.h"

#include "tests/core/storage/damaged_store.h"
#include "tests/core/storage/power_cut_vfs.h"
#include "tests/platform/text_from_child.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using zarn::ByteBuffer;
using zarn::Database;

namespace {

std::vector<uint8_t> bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// key → value as read back, "" for a key that is absent.
std::string valueOf(Database& db, const std::string& key)
{
    ByteBuffer out;
    return db.get(key, out) ? std::string(out.data.begin(), out.data.end()) : "";
}

// A save that returned true is on the disk once the call returns: the
// power going off right after it must not roll it back. SQLite deletes its
// journal to commit; an unlink the directory never saw synced comes back
// after a cut, and the journal it brings back undoes the commit.
TEST(DatabasePowerCut, WhatACallSavedOutlivesACutRightAfterIt)
{
    struct Case {
        const char* what;
        std::function<bool(Database&)> save;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const std::vector<Case> cases = {
        {"a value replaced", [](Database& db) { return db.put("potions", bytes("4")); },
         {{"potions", "4"}, {"place", "start"}}},
        {"a key added", [](Database& db) { return db.put("pet", bytes("wolf")); },
         {{"potions", "5"}, {"pet", "wolf"}}},
        {"values saved together",
         [](Database& db) { return db.putTogether({{"potions", bytes("4")}, {"place", bytes("walked")}}); },
         {{"potions", "4"}, {"place", "walked"}}},
        {"a key renamed", [](Database& db) { return db.rename("place", "home"); },
         {{"place", ""}, {"home", "start"}}},
        {"a key removed", [](Database& db) { return db.remove("potions"); }, {{"potions", ""}, {"place", "start"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pattern = (fs::temp_directory_path() / "dravenmoor-cut-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const fs::path folder = pattern;
        const fs::path live = folder / "live";
        fs::create_directories(live);
        {
            Database before;
            ASSERT_TRUE(before.open((live / "save.db").string()));
            ASSERT_TRUE(before.putTogether({{"potions", bytes("5")}, {"place", bytes("start")}}));
        }
        {
            PowerCutVfs disk(live);
            Database db;
            ASSERT_TRUE(db.open((live / "save.db").string()));
            ASSERT_TRUE(c.save(db));
            disk.imageAfterCut(folder / "after_cut");
        }
        Database after;
        ASSERT_TRUE(after.open((folder / "after_cut" / "save.db").string()));
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(valueOf(after, key), value) << key;
        after.close();
        fs::remove_all(folder);
    }
}

// What a damaged file's salvage copied into the new file is in it once the
// open returns: the copy commits as the stores do, so a cut right after it
// does not bring back the journal of its last row.
TEST(DatabasePowerCut, ADamagedFilesSalvageOutlivesACutRightAfterIt)
{
    std::string pattern = (fs::temp_directory_path() / "dravenmoor-cut-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path live = folder / "live";
    fs::create_directories(live);
    const std::string path = (live / "save.db").string();
    test_support::writeDamagedStore(path);
    if (HasFatalFailure())
        return;
    int32_t recovered = 0;
    {
        PowerCutVfs disk(live);
        Database db;
        ASSERT_TRUE(db.open(path));
        ASSERT_FALSE(db.damagedKeptAs.empty());
        recovered = db.rowsRecovered;
        ASSERT_GT(recovered, 1);
        disk.imageAfterCut(folder / "after_cut");
    }
    Database after;
    ASSERT_TRUE(after.open((folder / "after_cut" / "save.db").string()));
    EXPECT_EQ(after.damagedKeptAs, "") << "the copy is sound";
    int32_t found = 0;
    for (int k = 0; k < 8; ++k) {
        const std::string value = valueOf(after, "row" + std::to_string(k));
        if (value.empty())
            continue;
        EXPECT_EQ(value, std::string(3000, char(k))) << k;
        ++found;
    }
    EXPECT_EQ(found, recovered) << "every row the salvage counted";
    after.close();
    fs::remove_all(folder);
}

// A salvage that a full disk stops half way leaves the rest only in the
// damaged file: the player must hear that, and keep it. The copy runs in a
// child whose files may not grow past a few pages, as on a full disk.
TEST(DatabaseSalvage, ACopyAFullDiskStopsIsTold)
{
    std::string pattern = (fs::temp_directory_path() / "dravenmoor-salvage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const std::string path = (folder / "save.db").string();
    test_support::writeDamagedStore(path);
    if (HasFatalFailure())
        return;
    const auto damagedSize = fs::file_size(path);
    const std::string told = test_support::textFromChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096 * 4, 4096 * 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        zarn::takeSaveProblems();
        Database db;
        db.open(path);
        std::string lines;
        for (const std::string& line : zarn::takeSaveProblems())
            lines += line + "\n";
        return lines;
    });
    EXPECT_NE(told.find(path + ": not all that could be read of " + path + ".damaged was recovered ("),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("What was not is still in " + path + ".damaged: keep that file."), std::string::npos) << told;
    EXPECT_EQ(fs::file_size(path + ".damaged"), damagedSize) << "the damaged file is kept whole";
    fs::remove_all(folder);
}

} // namespace
