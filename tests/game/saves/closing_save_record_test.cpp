// What could not be saved as the game closed is read back at the next start
// as it was written, however often it goes untold and is kept again.
#include "core/storage/database.h"
#include "core/storage/save_notices.h"
#include "game/saves/closing_save_record.h"
#include "tests/core/storage/damaged_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Record = zarn::ClosingSaveRecord;

// The lines a record in folder gives to be told, left with the record's
// object so that it keeps them again as it goes.
std::vector<std::string> startAndCloseUntold(const fs::path& folder)
{
    const Record record(folder.string());
    std::vector<std::string> noted = zarn::takeSaveProblems();
    zarn::returnSaveProblems(noted);
    return noted;
}

TEST(ClosingSaveRecord, AsManyLinesAsTheGameKeepsComeBackWholeWhenKeptAgain)
{
    std::string pattern = (fs::temp_directory_path() / "dravenmoor-record-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    zarn::takeSaveProblems();

    // Longer than a line is told: each is told as its first maxLineBytes.
    std::vector<std::string> said;
    for (size_t i = 0; i < Record::maxLines; ++i)
        said.push_back("World " + std::to_string(i) + " could not be saved: " + std::string(2000, char('a' + i % 26)));
    {
        const Record closing(folder.string());
        for (const std::string& line : said)
            zarn::noteSaveProblem(line);
    }
    ASSERT_EQ(zarn::takeSaveProblems().size(), 0u) << "kept in the record";

    const std::vector<std::string> first = startAndCloseUntold(folder);
    ASSERT_EQ(first.size(), Record::maxLines);
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(first[i], Record::toldAs + said[i].substr(0, Record::maxLineBytes)) << "line " << i;
    EXPECT_EQ(zarn::takeSaveProblems().size(), 0u) << "kept again";

    // Kept again with their lead, twice over.
    EXPECT_EQ(startAndCloseUntold(folder), first);
    EXPECT_EQ(startAndCloseUntold(folder), first);
    EXPECT_LE(fs::file_size(folder / Record::fileName), Record::maxRecordBytes);
    zarn::takeSaveProblems();
    fs::remove_all(folder);
}


// What the player must hear, noted while the game runs, is on the disk at
// once: the power may go before the game closes and keeps what is untold.
// The session runs in a child that ends with no destructor run, as a power
// cut ends it; the record is written synced (writeWholeFile).
TEST(ClosingSaveRecord, WhatIsNotedIsToldAtTheNextStartOnceWhenThePowerGoesBeforeTheClose)
{
    std::string pattern = (fs::temp_directory_path() / "dravenmoor-record-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const std::string store = (folder / "characters.db").string();
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> session; // in the child
        std::string told;               // the start of the one line told at the next start
    };
    const Case cases[] = {
        {"a salvage cut off before the game told it", [&] { test_support::writeDamagedStore(store); },
         [&] {
             zarn::Database db;
             db.open(store);
         },
         store + " was damaged: it is kept as " + store + ".damaged, and what could be read of it is copied into a new " +
             store + "; what a power cut kept from being copied is still in " + store + ".damaged."},
        {"a salvage the game told in its words", [&] { test_support::writeDamagedStore(store); },
         [&] {
             zarn::Database db;
             db.open(store);
             zarn::noteSaveProblem("The saved characters were damaged: kept as " + db.damagedKeptAs + ".");
         },
         "The saved characters were damaged: kept as " + store + ".damaged."},
        {"a store whose saves may not outlive a power cut",
         [&] {
             zarn::Database before;
             ASSERT_TRUE(before.open(store));
             ASSERT_TRUE(before.put("row", std::vector<uint8_t>(8, 1)));
         },
         [&] {
             sqlite3* other = nullptr;
             sqlite3_open(store.c_str(), &other);
             sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
             zarn::Database db;
             db.open(store);
         },
         store + ": its saves may not outlive a power cut (database is locked)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
        c.prepare();
        zarn::takeSaveProblems();
        const pid_t pid = fork();
        if (pid == 0) {
            Record record(folder.string());
            record.keepFromNowOn();
            c.session();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        {
            Record next(folder.string());
            const std::vector<std::string> told = zarn::takeSaveProblems();
            ASSERT_EQ(told.size(), 1u) << (told.empty() ? "nothing told" : told[0]);
            EXPECT_EQ(told[0].find(Record::toldAs + c.told), 0u) << told[0];
            next.told();
        }
        EXPECT_EQ(startAndCloseUntold(folder).size(), 0u) << "told once";
    }
    zarn::takeSaveProblems();
    fs::remove_all(folder);
}

} // namespace
