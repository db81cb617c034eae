// The real game played from a script, as a new player would play it, on a
// private X server: the start menu, a new character made on the creation
// screen, the new world, a walk, the map, the system menu's way back to the
// start menu (which saves), and then, started again, "Continue" bringing the
// same character back where it stood with what it carried. Each stage's
// picture is kept in out/play/ beside the executable.
#include "tests/game/script/scripted_play.h"
#include "tests/platform/x_display.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace scripted_play;

// Starts the game again in the folder: "Continue" must bring the character
// back where it stood, with what it carried.
void expectContinueBringsBack(const fs::path& folder, const std::string& screenshot, const BlockPoint& stood,
                              const std::vector<std::string>& carried)
{
    std::ofstream(folder / "script.txt") << "wait-text Continue\n"
                                            "click-text Continue\n"
                                            "wait-world\n"
                                            "report position\n"
                                            "report inventory\n"
                                            "screenshot " + screenshot + "\n"
                                            "quit\n";
    ASSERT_EQ(playWorld(folder, nullptr, std::chrono::minutes(6)), 0) << output(folder);
    const std::string out = playOutput(folder, "continued");
    const std::vector<BlockPoint> back = positions(folder);
    ASSERT_EQ(back.size(), 1u) << out;
    EXPECT_EQ(back[0].x, stood.x) << out;
    EXPECT_EQ(back[0].y, stood.y) << out;
    EXPECT_LE(std::abs(back[0].z - stood.z), 1) << out;
    EXPECT_EQ(reports(folder, "report inventory "), carried) << "what it carried was not kept\n" << out;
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
    writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\n");
    const std::string shots = shotFolder().string() + "/";

    const std::string first = std::string("wait 3\n"
                                          "screenshot ") + shots + "1_start_menu.png\n"
                              "click-text Start Game\n"
                              "wait 2\n"
                              "click 960 540\n" // the list's empty row: a new character
                              "click-text Create\n"
                              "wait 2\n"
                              // the character as first made, before the land round it has come
                              "screenshot " + shots + "2_creation_first.png\n" +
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
    std::ofstream(folder / "script.txt") << first;
    ASSERT_EQ(playWorld(folder, nullptr, std::chrono::minutes(6)), 0) << output(folder);
    const std::string firstOutput = playOutput(folder, "first run");
    const std::vector<BlockPoint> walked = positions(folder);
    ASSERT_EQ(walked.size(), 3u) << firstOutput;
    const long long dx = walked[1].x - walked[0].x, dy = walked[1].y - walked[0].y;
    EXPECT_GE(dx * dx + dy * dy, 4) << "the walk went nowhere\n" << firstOutput;
    const std::vector<std::string> carried = reports(folder, "report inventory ");
    ASSERT_EQ(carried.size(), 1u) << firstOutput;
    EXPECT_NE(carried[0].rfind("0", 0), 0u) << "a new character carries its class's kit";

    expectContinueBringsBack(folder, shots + "10_continued.png", walked[2], carried);
    fs::remove_all(folder);
}

// The last steps of a play: from the start menu's "Start Game" to the world
// list of Ann's row, the upper of two, reported and pictured.
std::string toTheWorldList(const std::string& picture)
{
    return "click-text Start Game\n"
           "wait 5\n"
           "click 960 420\n"
           "click-text Select\n"
           "wait 5\n"
           "report worlds\n"
           "screenshot " + picture + "\n"
           "quit\n";
}

// The triangles of the model on Dale's row, as the play reported it.
int daleRowTriangles(const fs::path& folder, const char* label)
{
    const std::string out = playOutput(folder, label);
    const std::vector<std::string> rows = reports(folder, "report worlds ");
    int sizeX = 0, sizeY = 0, sizeZ = 0, triangles = 0;
    EXPECT_EQ(rows.size(), 1u) << out;
    if (rows.size() != 1)
        return 0;
    EXPECT_EQ(std::sscanf(rows[0].c_str(), "Dale:%dx%dx%d/%d", &sizeX, &sizeY, &sizeZ, &triangles), 4)
        << "the row of Dale has no model: " << rows[0] << "\n" << out;
    EXPECT_GT(sizeX, 0);
    EXPECT_GT(sizeY, 0);
    EXPECT_GT(sizeZ, 0);
    return triangles;
}

// A world made on the menus and walked in shows, on the world list after
// the way back to the start menu, a model of its land on its row, and
// again when the game is started anew.
TEST(ScriptedPlay, TheWorldListsRowShowsTheLandOfAWorldPlayed)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_thumbnail_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\nrenderDistance 10\n");
    const std::string shots = shotFolder().string() + "/";
    std::ofstream(folder / "script.txt") << std::string("wait-text Start Game\n"
                                                        "click-text Start Game\n"
                                                        "wait 2\n"
                                                        "click 960 540\n"
                                                        "click-text Create\n"
                                                        "wait 2\n") +
                                                creationClicks +
                                                "type Ann\n"
                                                "wait 2\n"
                                                "click-text Create Character\n"
                                                "wait 3\n"
                                                "click 960 540\n"
                                                "click-text Create\n"
                                                "wait 2\n"
                                                "click 959 1002\n"
                                                "type 5\n"
                                                "click 959 1051\n"
                                                "type Dale\n"
                                                "wait 2\n"
                                                "click-text Create World\n"
                                                "wait-world\n"
                                                "walk-by 0 12 within 1 limit 90\n"
                                                // The map's tiles round the player.
                                                "wait 60\n"
                                                "press O\n"
                                                "wait 2\n"
                                                "click-text Start Menu\n"
                                                "wait-text Continue\n" +
                                                toTheWorldList(shots + "20_world_list.png");
    ASSERT_EQ(playWorld(folder, nullptr, std::chrono::minutes(6)), 0) << output(folder);
    EXPECT_GT(daleRowTriangles(folder, "thumbnail"), 0) << "the model is not drawn";

    // Started again, the row read back from the save shows the land too.
    std::ofstream(folder / "script.txt") << "wait-text Start Game\n" +
                                                toTheWorldList(shots + "20_world_list_next_start.png");
    ASSERT_EQ(playWorld(folder, nullptr, std::chrono::minutes(6)), 0) << output(folder);
    EXPECT_GT(daleRowTriangles(folder, "thumbnail at the next start"), 0) << "the model read back is not drawn";
    fs::remove_all(folder);
}

// Seed 174's start lies a few steps from a house, with characters and
// hostile creatures in sight of it (tools/start_survey lists them).
constexpr const char* villageSeed = "DRAVENMOOR_START_WORLD=174";

// Another client's window that holds the display's input focus, taking it
// back each time the game's window would take it, as on a busy desktop or
// a display shared by several games at once.
class FocusHolder {
public:
    FocusHolder()
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return;
        // A focus refused for a moment (a window going) is no failure here.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
        XMapRaised(display, window);
        XSync(display, False);
        holder = std::thread([this] {
            while (!stop) {
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                XSync(display, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FocusHolder()
    {
        stop = true;
        if (holder.joinable())
            holder.join();
        if (display)
            XCloseDisplay(display);
    }
    bool holds() const { return display != nullptr; }

private:
    Display* display = nullptr;
    Window window = 0;
    std::atomic<bool> stop{false};
    std::thread holder;
};

// "Continue" clicked by a script starts the world though the game's window
// never has the input focus: the script's pointer is the window's own.
TEST(ScriptedPlay, ContinueStartsTheWorldWhileAnotherWindowHasTheFocus)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_unfocused_" + std::to_string(getpid()));
    startInAVillage(folder, "wait-world\n"
                            "report position\n"
                            "quit\n");
    ASSERT_EQ(playWorld(folder, villageSeed, std::chrono::minutes(6)), 0) << output(folder);
    const std::vector<BlockPoint> stood = positions(folder);
    ASSERT_EQ(stood.size(), 1u) << output(folder);

    std::ofstream(folder / "script.txt") << "wait-text Continue\n"
                                            "click-text Continue\n"
                                            "wait-world\n"
                                            "report windows\n"
                                            "report position\n"
                                            "quit\n";
    FocusHolder elsewhere;
    ASSERT_TRUE(elsewhere.holds());
    ASSERT_EQ(playWorld(folder, nullptr, std::chrono::minutes(6)), 0) << output(folder);
    const std::string out = playOutput(folder, "unfocused");
    // The title menu went (the land round the saved place is made behind
    // it too: that alone does not tell), and the character is where it
    // stood.
    EXPECT_EQ(reports(folder, "report windows "), std::vector<std::string>{"closed"}) << out;
    const std::vector<BlockPoint> back = positions(folder);
    ASSERT_EQ(back.size(), 1u) << out;
    EXPECT_LE(std::abs(back[0].x - stood[0].x) + std::abs(back[0].y - stood[0].y), 256) << out;
    fs::remove_all(folder);
}

// A new world's village: the walk from the start to its nearest house and
// up to a character there, face to face with nothing between.
TEST(ScriptedPlay, WalksToTheVillageAndUpToACharacter)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_village_" + std::to_string(getpid()));
    const std::string shots = shotFolder().string() + "/";
    startInAVillage(folder, "wait-world\n"
                            "report position\n"
                            "walk-to village limit 300\n"
                            "report position\n"
                            // The host sends the village's people a few at a time.
                            "wait 20\n"
                            "report creatures\n"
                            "approach character limit 300\n"
                            "screenshot " + shots + "11_village_character.png\n"
                            "quit\n");
    ASSERT_EQ(playWorld(folder, villageSeed, std::chrono::minutes(8)), 0) << output(folder);
    const std::string out = playOutput(folder, "village");
    // The walk ended by a house of the village, a few blocks on.
    ASSERT_EQ(reports(folder, "report walk-to village ").size(), 1u) << out;
    const std::vector<BlockPoint> walked = positions(folder);
    ASSERT_EQ(walked.size(), 2u) << out;
    EXPECT_LE(std::abs(walked[1].x - walked[0].x) + std::abs(walked[1].y - walked[0].y), 64) << out;
    EXPECT_EQ(reports(folder, "report approached character ").size(), 1u) << out;
    fs::remove_all(folder);
}

// Seed 1423's start lies in a village on an island, and a camp lies 1,021
// blocks away on another, with a hostile cobweb scrub of level 0 by it. Of the
// few camps within 1,024 blocks of any start of seeds 1 to 30,000 most are
// kept by creatures of level 1 to 3 that kill a new character; few are as
// near (tools/start_survey --camp-foes).
constexpr const char* campSeed = "DRAVENMOOR_START_WORLD=1423";

// A page of a villager's speech; then the camp, where the weakest hostile
// creature is fought until it dies and what it leaves is picked up; the map;
// the system menu's way to the start menu (which saves), and "Continue"
// bringing the character back where it stood with what it carried. The
// way to the camp swims the sea: the camera is first tilted down as if onto
// someone shorter, and the walk must look ahead once in the water, or the
// player swims down after the camera and drowns.
TEST(ScriptedPlay, TalksInAVillageThenFightsAtACampAndLoots)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_camp_" + std::to_string(getpid()));
    const std::string shots = shotFolder().string() + "/";
    startInAVillage(folder, "wait-world\n"
                            "walk-to village limit 6000\n"
                            "wait 20\n"
                            "approach character use limit 3000\n"
                            "report speech\n"
                            "wait 2\n"
                            "screenshot " + shots + "12_village_talk.png\n"
                            "turn 0 180\n"
                            "walk-to camp within 40 limit 9000\n"
                            "report foes\n"
                            "screenshot " + shots + "13_camp.png\n"
                            "fight limit 3000\n"
                            "report foes\n"
                            "screenshot " + shots + "14_fight_won.png\n"
                            "loot limit 900\n"
                            "wait 2\n"
                            "screenshot " + shots + "15_looted.png\n"
                            "press M\n"
                            "wait 3\n"
                            "screenshot " + shots + "16_camp_map.png\n"
                            "press M\n"
                            "wait 2\n"
                            "report position\n"
                            "report inventory\n"
                            "press O\n"
                            "wait 2\n"
                            "click-text Start Menu\n"
                            "wait-text Continue\n"
                            "click-text Exit\n"
                            "wait 20\n"
                            "quit\n",
                    20);
    ASSERT_EQ(playWorld(folder, campSeed, std::chrono::minutes(15)), 0) << output(folder);
    const std::string out = playOutput(folder, "village");
    EXPECT_EQ(reports(folder, "report used character ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report speech shown ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report walk-to camp ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report fight won ").size(), 1u) << out;
    EXPECT_EQ(reports(folder, "report looted ").size(), 1u) << out;
    const std::vector<BlockPoint> played = positions(folder);
    const std::vector<std::string> carried = reports(folder, "report inventory ");
    ASSERT_EQ(played.size(), 1u) << out;
    ASSERT_EQ(carried.size(), 1u) << out;

    expectContinueBringsBack(folder, shots + "17_camp_continued.png", played[0], carried);
    fs::remove_all(folder);
}

// The game asks its own interface: a click on an item of the open inventory
// swings no weapon; the Use prompt answers one character and then another;
// the open map hides the player panel, and a marker is pointed at after the
// mouse has moved.
TEST(ScriptedPlay, ClicksInTheInventoryTalksTwiceAndPointsAtTheMap)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_interface_" + std::to_string(getpid()));
    const std::string shots = shotFolder().string() + "/";
    startInAVillage(folder, "wait-world\n"
                            "walk-to village limit 6000\n"
                            "wait 20\n"
                            "press B\n"
                            "wait 3\n"
                            "report windows\n"
                            "click-cell inventory 0\n"
                            "wait 2\n"
                            "report action\n"
                            "screenshot " + shots + "20_inventory_click.png\n"
                            "press B\n"
                            "wait 2\n"
                            "approach character use limit 3000\n"
                            "approach character use limit 3000\n"
                            "press M\n"
                            "wait 3\n"
                            "report hud\n"
                            "point 200 200\n"
                            "wait 2\n"
                            "point-marker\n"
                            "wait 3\n"
                            "report map-hover\n"
                            "screenshot " + shots + "21_map_pointed.png\n"
                            "press M\n"
                            "wait 3\n"
                            "report hud\n"
                            "quit\n",
                    20);
    ASSERT_EQ(playWorld(folder, campSeed, std::chrono::minutes(12)), 0) << output(folder);
    const std::string out = playOutput(folder, "interface");
    EXPECT_EQ(reports(folder, "report windows "), std::vector<std::string>{"open"}) << out;
    EXPECT_EQ(reports(folder, "report action "), std::vector<std::string>{"0"}) << "the click swung\n" << out;
    const std::vector<std::string> used = reports(folder, "report used character ");
    ASSERT_EQ(used.size(), 2u) << out;
    EXPECT_NE(used[0], used[1]) << "two characters answered\n" << out;
    EXPECT_EQ(reports(folder, "report hud "), (std::vector<std::string>{"hidden", "shown"})) << out;
    const std::vector<std::string> marker = reports(folder, "report marker ");
    const std::vector<std::string> hovered = reports(folder, "report map-hover ");
    ASSERT_EQ(marker.size(), 1u) << out;
    ASSERT_EQ(hovered.size(), 1u) << out;
    long long mx = 0, my = 0, hx = 0, hy = 0;
    ASSERT_EQ(std::sscanf(marker[0].c_str(), "%lld %lld", &mx, &my), 2);
    ASSERT_EQ(std::sscanf(hovered[0].c_str(), "%lld %lld", &hx, &hy), 2);
    EXPECT_LE(std::abs(hx - mx) + std::abs(hy - my), 1) << "the pointed marker was not hovered\n" << out;
    fs::remove_all(folder);
}

// Seed 7's start lies by a village with an armour vendor in its shop
// (tools/start_survey --seeds 7 7 --creatures).
constexpr const char* tradeSeed = "DRAVENMOOR_START_WORLD=7";

// A vendor's screen, something sold to it for coins and bought back. The
// walk finds its way into the vendor's shop up a three-block ledge, opening
// its door.
TEST(ScriptedPlay, SellsToAVendorAndBuys)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_trade_" + std::to_string(getpid()));
    const std::string shots = shotFolder().string() + "/";
    startInAVillage(folder, "wait-world\n"
                            "walk-to village limit 6000\n"
                            "wait 20\n"
                            "report coins\n"
                            "approach armor-vendor use limit 3000\n"
                            "report windows\n"
                            "wait 3\n"
                            "screenshot " + shots + "18_vendor.png\n"
                            // The new character has no coins: it sells first.
                            "click-cell inventory 0\n"
                            "wait 3\n"
                            "report coins\n"
                            "report inventory\n"
                            // Its wares cost ten coins and more: what was
                            // sold is bought back on the buy-back tab.
                            "click-tab vendor 1\n"
                            "wait 2\n"
                            "click-cell vendor 0\n"
                            "wait 3\n"
                            "report coins\n"
                            "report inventory\n"
                            "screenshot " + shots + "19_bought.png\n"
                            // A step away closes the vendor's window.
                            "press W\n"
                            "wait 5\n"
                            "report windows\n"
                            "quit\n");
    ASSERT_EQ(playWorld(folder, tradeSeed, std::chrono::minutes(10)), 0) << output(folder);
    const std::string out = playOutput(folder, "village");
    EXPECT_EQ(reports(folder, "report used armor-vendor ").size(), 1u) << out;
    const std::vector<std::string> windows = reports(folder, "report windows ");
    ASSERT_EQ(windows.size(), 2u) << out;
    EXPECT_EQ(windows[0], "open") << "the vendor's window\n" << out;
    EXPECT_EQ(windows[1], "closed") << "the step away\n" << out;
    const std::vector<std::string> carried = reports(folder, "report inventory ");
    ASSERT_EQ(carried.size(), 2u) << out;
    EXPECT_NE(carried[1], carried[0]) << "the purchase brought nothing\n" << out;
    // Coins: none, some once sold, fewer once bought.
    const std::vector<std::string> coins = reports(folder, "report coins ");
    ASSERT_EQ(coins.size(), 3u) << out;
    EXPECT_GT(std::stoll(coins[1]), std::stoll(coins[0])) << "nothing was sold\n" << out;
    EXPECT_LT(std::stoll(coins[2]), std::stoll(coins[1])) << "nothing was bought\n" << out;
    fs::remove_all(folder);
}

} // namespace
