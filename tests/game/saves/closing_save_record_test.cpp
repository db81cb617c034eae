// What could not be saved as the game closed is read back at the next start
// as it was written, however often it goes untold and is kept again.
#include "core/storage/save_notices.h"
#include "game/saves/closing_save_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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

} // namespace
