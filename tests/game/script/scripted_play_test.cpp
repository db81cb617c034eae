// The real game played from a script, as a new player would play it, on a
// private X server: the start menu, a new character made on the creation
// screen, the new world, a walk, the map, the system menu's way back to the
// start menu (which saves), and then, started again, "Continue" bringing the
// same character back where it stood with what it carried. Each stage's
// picture is kept in out/play/ beside the executable.
#include "tests/game/game_process.h"
#include "tests/platform/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path shotFolder()
{
    const fs::path folder = fs::path(DRAVENMOOR_EXECUTABLE).parent_path() / "out" / "play";
    fs::create_directories(folder);
    return folder;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the game's output that start with the prefix, the prefix cut.
std::vector<std::string> reports(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream in(readAll(folder / "stdout.txt"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line.substr(prefix.size()));
    return found;
}

struct Block {
    long long x = 0, y = 0, z = 0;
};

std::vector<Block> positions(const fs::path& folder)
{
    std::vector<Block> out;
    for (const std::string& line : reports(folder, "report position ")) {
        Block b;
        if (std::sscanf(line.c_str(), "%lld %lld %lld", &b.x, &b.y, &b.z) == 3)
            out.push_back(b);
    }
    return out;
}

// Runs the game once with the script in the folder (its settings and saves
// stay there between runs); the exit code.
int play(const fs::path& folder, const std::string& script)
{
    std::ofstream(folder / "script.txt") << script;
    return runGame(folder,
                   {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_VIDEODRIVER=x11",
                    "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", "DRAVENMOOR_SCRIPT=script.txt"},
                   std::chrono::minutes(6));
}

std::string output(const fs::path& folder)
{
    return readAll(folder / "stdout.txt") + readAll(folder / "stderr.txt");
}

// Window points of the creation screen's choices at 1920 × 1080: the arrows
// to the right of race, class, face and haircut, a hair colour, the name.
const char* const creationClicks = "click 293 753\n"
                                   "click 293 812\n"
                                   "click 293 843\n"
                                   "click 293 873\n"
                                   "click 92 985\n"
                                   "click 959 1051\n";

TEST(ScriptedPlay, FromTheStartMenuToANewWorldAndBackWithContinue)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_play_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "options.cfg") << "fullscreen 0\nantiAliasingSamples 1\nvsync 0\n";
    const std::string shots = shotFolder().string() + "/";

    const std::string first = std::string("wait 3\n"
                                          "screenshot ") + shots + "1_start_menu.png\n"
                              "click-text Start Game\n"
                              "wait 2\n"
                              "click 960 540\n" // the list's empty row: a new character
                              "click-text Create\n"
                              "wait 2\n" +
                              creationClicks +
                              "type Ann\n"
                              "wait 2\n"
                              "screenshot " + shots + "2_creation.png\n"
                              "click-text Create Character\n"
                              "wait 3\n"
                              "screenshot " + shots + "3_world_list.png\n"
                              "click 960 540\n" // the empty row again: a new world
                              "click-text Create\n"
                              "wait 2\n"
                              "click 959 1002\n" // its seed
                              "type 5\n"
                              "click 959 1051\n" // its name
                              "type Dale\n"
                              "wait 2\n"
                              "screenshot " + shots + "4_new_world_fields.png\n"
                              "click-text Create World\n"
                              "wait-world\n"
                              "screenshot " + shots + "5_new_world.png\n"
                              "report position\n"
                              "walk-by 0 12 within 1 limit 90\n"
                              "report position\n"
                              "screenshot " + shots + "6_walked.png\n"
                              "press M\n"
                              "wait 3\n"
                              "screenshot " + shots + "7_map.png\n"
                              "press M\n"
                              "wait 2\n"
                              "report position\n"
                              "report inventory\n"
                              "press O\n"
                              "wait 2\n"
                              "screenshot " + shots + "8_system_menu.png\n"
                              "click-text Start Menu\n"
                              "wait-text Continue\n"
                              "screenshot " + shots + "9_start_menu_with_continue.png\n"
                              "click-text Exit\n"
                              "wait 20\n"
                              "quit\n";
    ASSERT_EQ(play(folder, first), 0) << output(folder);
    const std::string firstOutput = output(folder);
    for (const std::string& line : reports(folder, "report "))
        std::printf("first run: report %s\n", line.c_str());
    EXPECT_EQ(firstOutput.find("script line"), std::string::npos) << "a step gave up:\n" << firstOutput;
    const std::vector<Block> walked = positions(folder);
    ASSERT_EQ(walked.size(), 3u) << firstOutput;
    const long long dx = walked[1].x - walked[0].x, dy = walked[1].y - walked[0].y;
    EXPECT_GE(dx * dx + dy * dy, 4) << "the walk went nowhere\n" << firstOutput;
    const std::vector<std::string> carried = reports(folder, "report inventory ");
    ASSERT_EQ(carried.size(), 1u) << firstOutput;
    EXPECT_NE(carried[0].rfind("0", 0), 0u) << "a new character carries its class's kit";

    const std::string second = "wait-text Continue\n"
                               "click-text Continue\n"
                               "wait-world\n"
                               "report position\n"
                               "report inventory\n"
                               "screenshot " + shots + "10_continued.png\n"
                               "quit\n";
    ASSERT_EQ(play(folder, second), 0) << output(folder);
    const std::string secondOutput = output(folder);
    for (const std::string& line : reports(folder, "report "))
        std::printf("second run: report %s\n", line.c_str());
    EXPECT_EQ(secondOutput.find("script line"), std::string::npos) << "a step gave up:\n" << secondOutput;
    const std::vector<Block> back = positions(folder);
    ASSERT_EQ(back.size(), 1u) << secondOutput;
    EXPECT_EQ(back[0].x, walked[2].x) << secondOutput;
    EXPECT_EQ(back[0].y, walked[2].y) << secondOutput;
    EXPECT_LE(std::abs(back[0].z - walked[2].z), 1) << secondOutput;
    EXPECT_EQ(reports(folder, "report inventory "), carried) << secondOutput;
    fs::remove_all(folder);
}

// Seed 174's start lies a few steps from a house, with characters and
// hostile creatures in sight of it (tools/start_survey lists them). No camp
// lies within 1,024 blocks of it, nor of any start of seeds 1 to 400 but two,
// so a fight would be with the nearest hostile creature of the village.
constexpr const char* villageSeed = "DRAVENMOOR_START_WORLD=174";

int playInTheVillage(const fs::path& folder, const std::string& script)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "options.cfg") << "fullscreen 0\nantiAliasingSamples 1\nvsync 0\n";
    std::ofstream(folder / "script.txt") << script;
    return runGame(folder,
                   {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_VIDEODRIVER=x11",
                    "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", villageSeed,
                    "DRAVENMOOR_SCRIPT=script.txt"},
                   std::chrono::minutes(8));
}

// The village play's output, its reports shown; a step that gave up fails
// the test.
std::string villageOutput(const fs::path& folder)
{
    const std::string out = output(folder);
    for (const std::string& line : reports(folder, "report "))
        std::printf("village: report %s\n", line.c_str());
    EXPECT_EQ(out.find("script line"), std::string::npos) << "a step gave up:\n" << out;
    return out;
}

// A new world's village: the walk from the start to its nearest house and
// up to a character there, face to face with nothing between.
TEST(ScriptedPlay, WalksToTheVillageAndUpToACharacter)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_village_" + std::to_string(getpid()));
    const std::string shots = shotFolder().string() + "/";
    ASSERT_EQ(playInTheVillage(folder, "wait-world\n"
                                       "report position\n"
                                       "walk-to village limit 300\n"
                                       "report position\n"
                                       // The host sends the village's people a few at a time.
                                       "wait 20\n"
                                       "report creatures\n"
                                       "approach character limit 300\n"
                                       "screenshot " + shots + "11_village_character.png\n"
                                       "quit\n"),
              0)
        << output(folder);
    const std::string out = villageOutput(folder);
    // The walk ended by a house of the village, a few blocks on.
    ASSERT_EQ(reports(folder, "report walk-to village ").size(), 1u) << out;
    const std::vector<Block> walked = positions(folder);
    ASSERT_EQ(walked.size(), 2u) << out;
    EXPECT_LE(std::abs(walked[1].x - walked[0].x) + std::abs(walked[1].y - walked[0].y), 64) << out;
    EXPECT_EQ(reports(folder, "report approached character ").size(), 1u) << out;
    fs::remove_all(folder);
}

// Seed 7's start lies by a village with characters, a vendor and a hostile
// creature on land round it (tools/start_survey --seeds 7 7 --creatures);
// no camp lies within 1,024 blocks of it.
constexpr const char* tradeSeed = "DRAVENMOOR_START_WORLD=7";

// Then, in another village, a page of a character's speech, the nearest
// hostile creature fought until it dies and what it leaves picked up, a
// vendor's screen, something sold to it for coins and something bought. The
// walks find their way round walls, up ledges and into the vendor's shop.
// Disabled until it passes run after run: played by hand on eight heavily
// loaded cores it talked (a character that showed the map instead was left
// for the next one), walked into the vendor's shop up a three-block ledge,
// sold an item for 2 coins and bought one for 1; run whole, it talked (a page
// of speech shown) and then was still fighting when its ten minutes ran out.
TEST(ScriptedPlay, DISABLED_TalksTradesFightsAndLootsInTheVillage)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_trade_" + std::to_string(getpid()));
    const std::string shots = shotFolder().string() + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "options.cfg") << "fullscreen 0\nantiAliasingSamples 1\nvsync 0\nrenderDistance 30\n";
    std::ofstream(folder / "script.txt") << "wait-world\n"
                                            "walk-to village limit 600\n"
                                            "wait 20\n"
                                            "approach character use limit 900\n"
                                            "report speech\n"
                                            "wait 2\n"
                                            "screenshot " + shots + "12_village_talk.png\n"
                                            "report inventory\n"
                                            "fight limit 1800\n"
                                            "screenshot " + shots + "13_fight_won.png\n"
                                            "loot limit 600\n"
                                            "report inventory\n"
                                            "wait 2\n"
                                            "screenshot " + shots + "14_looted.png\n"
                                            "report coins\n"
                                            "approach vendor use limit 900\n"
                                            "report windows\n"
                                            "wait 3\n"
                                            "screenshot " + shots + "15_vendor.png\n"
                                            // The new character has no coins: it sells first.
                                            "click-cell inventory 0\n"
                                            "wait 3\n"
                                            "report coins\n"
                                            "report inventory\n"
                                            "click-cell vendor 0\n"
                                            "wait 3\n"
                                            "report coins\n"
                                            "report inventory\n"
                                            "screenshot " + shots + "16_bought.png\n"
                                            // A step away closes the vendor's window.
                                            "press W\n"
                                            "wait 5\n"
                                            "report windows\n"
                                            "quit\n";
    ASSERT_EQ(runGame(folder,
                      {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_VIDEODRIVER=x11",
                       "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", tradeSeed,
                       "DRAVENMOOR_SCRIPT=script.txt"},
                      std::chrono::minutes(10)),
              0)
        << output(folder);
    const std::string out = villageOutput(folder);
    EXPECT_EQ(reports(folder, "report used character ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report speech shown ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report fight won ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report looted ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report used vendor ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report windows ").size(), 2u) << out;
    EXPECT_EQ(reports(folder, "report windows open").size(), 1u) << "the vendor's window\n" << out;
    const std::vector<std::string> carried = reports(folder, "report inventory ");
    ASSERT_EQ(carried.size(), 4u) << out;
    EXPECT_NE(carried[2], carried[1]) << "the sale took nothing\n" << out;
    EXPECT_NE(carried[3], carried[2]) << "the purchase brought nothing\n" << out;
    // Coins: as looted, more once sold, fewer once bought.
    const std::vector<std::string> coins = reports(folder, "report coins ");
    ASSERT_EQ(coins.size(), 3u) << out;
    EXPECT_GT(std::stoll(coins[1]), std::stoll(coins[0])) << "nothing was sold\n" << out;
    EXPECT_LT(std::stoll(coins[2]), std::stoll(coins[1])) << "nothing was bought\n" << out;
    fs::remove_all(folder);
}

} // namespace
