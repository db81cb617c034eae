/*
 * Checks that content paths lie under the folder named by an environment setting, and without one
 * beside the executable or in a folder above it. Each test first creates a ContentSetting, so the
 * environment the tests were started in cannot decide the result.
 */
#include "platform/files/content_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Sets the content setting for one test and puts back what was there.
class ContentSetting {
public:
    explicit ContentSetting(const char* value)
    {
        // The value is copied at once, because setenv() may invalidate the pointer getenv()
        // returned. `hadValue` tells a variable that was set but empty from one that was not set.
        if (const char* old = std::getenv(platform::contentSetting))
            saved = old, hadValue = true;
        if (value)
            setenv(platform::contentSetting, value, 1);
        else
            unsetenv(platform::contentSetting);
    }
    ~ContentSetting()
    {
        if (hadValue)
            setenv(platform::contentSetting, saved.c_str(), 1);
        else
            unsetenv(platform::contentSetting);
    }

private:
    std::string saved;
    bool hadValue = false;
};

TEST(ContentFolder, TheSettingNamesTheFolderWhetherOrNotTheEntryExists)
{
    ContentSetting setting("/opt/game-content");
    EXPECT_EQ(platform::contentPath("sprites"), "/opt/game-content/sprites");
}

TEST(ContentFolder, FoundBesideTheExecutableOrAFewFoldersAboveElseBesideIt)
{
    ContentSetting setting(nullptr);
    const fs::path exe = platform::executableFolder();
    ASSERT_FALSE(exe.empty());
    ASSERT_TRUE(fs::is_directory(exe));
    // The executable's own folder, seen from its parent.
    EXPECT_EQ(fs::path(platform::contentPath(exe.filename().string())), exe.parent_path() / exe.filename());
    const std::string missing = "no-such-content-entry";
    EXPECT_EQ(fs::path(platform::contentPath(missing)), exe / missing) << "never the current folder";
}

} // namespace
