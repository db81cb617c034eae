// The real game played from a script on the private X server, as a player
// crafts, drinks a potion chosen on the quick-item ring and buys a flight
// from a flight master. Each play's pictures are kept in out/play/ beside the
// executable: the recipe panel, the ring and the travel map among them.
#include "tests/game/script/scripted_play.h"
#include "tests/platform/x_display.h"

#include <cmath>

namespace {

using namespace scripted_play;

fs::path playFolder(const std::string& name)
{
    return fs::path(testing::TempDir()) / ("dravenmoor_" + name + "_" + std::to_string(getpid()));
}

// The words of a report line.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// How many items of a type:subtype an inventory report lists, over its
// stacks (each type:subtype:modifierxcount).
long long countIn(const std::string& report, const std::string& kind)
{
    long long total = 0;
    for (const std::string& stack : words(report))
        if (stack.rfind(kind + ":", 0) == 0 && stack.find('x') != std::string::npos)
            total += std::stoll(stack.substr(stack.rfind('x') + 1));
    return total;
}

// Seed 29's start lies by a village with a flight master in sight of it
// (tools/start_survey --seeds 29 29 --creatures). A flight costs a hundredth
// of its way in coins, at least 100: the new character is given them.
constexpr const char* flightSeed = "DRAVENMOOR_START_WORLD=29";

// A flight master's talk opens the map in travel mode with the flight points;
// a first click on one buys it (its price leaves the coins), a second flies
// there, and the player arrives by it with the map closed and travel mode
// over.
TEST(ScriptedPlay, BuysAFlightFromAFlightMasterAndArrives)
{
    NEED_X_DISPLAY();
    const fs::path folder = playFolder("flight");
    const std::string shots = shotFolder().string() + "/";
    startInAVillage(folder, "wait-world\n"
                            "report coins\n"
                            "approach flight-master use limit 3000\n"
                            // The map thread makes the tiles round the view.
                            "wait 20\n"
                            "report travel\n"
                            "click-flight limit 600\n"
                            "wait 5\n"
                            "report coins\n"
                            // The pointer on the place bought shows its flight.
                            "screenshot " + shots + "20_travel_map.png\n"
                            // Apart, so that the two clicks are no double click.
                            "wait 20\n"
                            "click-flight limit 300\n"
                            "wait 3\n"
                            "report travel\n"
                            "wait-arrival limit 6000\n"
                            "wait 30\n"
                            "report position\n"
                            "report coins\n"
                            "screenshot " + shots + "21_arrived.png\n"
                            "quit\n");
    ASSERT_EQ(playWorld(folder, flightSeed, std::chrono::minutes(12), {"DRAVENMOOR_START_COINS=1000"}), 0)
        << output(folder);
    const std::string out = playOutput(folder, "flight");
    EXPECT_EQ(reports(folder, "report used flight-master ").size(), 1u) << out;
    const std::vector<std::string> travel = reports(folder, "report travel ");
    ASSERT_EQ(travel.size(), 2u) << out;
    const std::vector<std::string> open = words(travel[0]);
    ASSERT_EQ(open.size(), 8u) << travel[0];
    EXPECT_EQ(open[1], "open") << "the talk opens the map\n" << out;
    EXPECT_EQ(open[3], "1") << "in travel mode\n" << out;
    EXPECT_GT(std::stoi(open[7]), 0) << "with its flight points\n" << out;
    EXPECT_EQ(travel[1].rfind("map closed travel 0", 0), 0u) << "the flight ends the talk\n" << out;

    const std::vector<std::string> points = reports(folder, "report flight-point ");
    ASSERT_EQ(points.size(), 2u) << out;
    const std::vector<std::string> bought = words(points[0]);
    ASSERT_EQ(bought.size(), 3u);
    EXPECT_EQ(words(points[1])[0], bought[0]) << "the second click is on the place bought";
    const long long price = std::stoll(bought[2]);
    EXPECT_GE(price, 100);
    const std::vector<std::string> coins = reports(folder, "report coins ");
    ASSERT_EQ(coins.size(), 3u) << out;
    EXPECT_EQ(std::stoll(coins[0]), 1000);
    EXPECT_EQ(std::stoll(coins[1]), 1000 - price) << "the purchase takes its price\n" << out;
    EXPECT_EQ(std::stoll(coins[2]), 1000 - price) << "a place bought is flown to for nothing\n" << out;

    const std::vector<std::string> arrived = reports(folder, "report arrived ");
    ASSERT_EQ(arrived.size(), 1u) << out;
    const std::vector<std::string> landed = words(arrived[0]);
    ASSERT_EQ(landed.size(), 2u);
    const auto off = [&](long long x, long long y) {
        return std::hypot(double(x - std::stoll(bought[0])), double(y - std::stoll(bought[1])));
    };
    EXPECT_LT(off(std::stoll(landed[0]), std::stoll(landed[1])), 8.0) << "the flight ends at its point\n" << out;
    // Landed, the player glides on a little.
    const std::vector<BlockPoint> at = positions(folder);
    ASSERT_EQ(at.size(), 1u) << out;
    EXPECT_LT(off(at[0].x, at[0].y), 200.0) << out;
    fs::remove_all(folder);
}

// Seed 29's start has a hostile creature of a new character's strength ten
// blocks from it, in sight (tools/start_survey --seeds 29 29 --creatures).
constexpr const char* fightSeed = flightSeed;

// After a fight the player opens the quick-item ring (its key, Tab): it
// shows the life potion the new character carries, with its name, count and
// brackets; the arrow keys step round it; Use drinks the chosen potion, which
// leaves the bags and closes the ring, and heals what the fight took. (The
// foe at this start seldom lands a blow on a new character: that a potion
// heals is shown by QuickItemRingOnScreen.UseDrinksTheChosenPotion....)
TEST(ScriptedPlay, DrinksAPotionChosenOnTheRingAfterAFight)
{
    NEED_X_DISPLAY();
    const fs::path folder = playFolder("ring");
    const std::string shots = shotFolder().string() + "/";
    startInAVillage(folder, "wait-world\n"
                            "fight limit 3000\n"
                            "report health\n"
                            "press Tab\n"
                            "wait 3\n"
                            "report ring\n"
                            "screenshot " + shots + "22_quick_item_ring.png\n"
                            "press D\n"
                            "wait 3\n"
                            "report ring\n"
                            "press E\n"
                            "wait 3\n"
                            "report ring\n"
                            "report inventory\n"
                            "wait 40\n"
                            "report health\n"
                            "quit\n");
    ASSERT_EQ(playWorld(folder, fightSeed, std::chrono::minutes(12)), 0) << output(folder);
    const std::string out = playOutput(folder, "ring");
    EXPECT_EQ(reports(folder, "report fight won ").size(), 1u) << out;
    const std::vector<std::string> health = reports(folder, "report health ");
    ASSERT_EQ(health.size(), 2u) << out;
    const std::vector<std::string> hurt = words(health[0]), healed = words(health[1]);
    ASSERT_EQ(hurt.size(), 2u);
    ASSERT_EQ(healed.size(), 2u);
    if (std::stoll(hurt[0]) < std::stoll(hurt[1]))
        EXPECT_GT(std::stoll(healed[0]), std::stoll(hurt[0])) << "the potion heals\n" << out;
    else
        EXPECT_EQ(healed[0], hurt[0]) << "never above the most\n" << out;

    const std::vector<std::string> ring = reports(folder, "report ring ");
    ASSERT_EQ(ring.size(), 3u) << out;
    // " shown <name>|<count>|brackets <n>|index <i>"
    EXPECT_EQ(ring[0].rfind("shown ", 0), 0u) << ring[0];
    EXPECT_NE(ring[0].find("Draught|5|brackets "), std::string::npos) << "the kit's five life potions\n" << ring[0];
    EXPECT_EQ(ring[0].find("brackets 0"), std::string::npos) << ring[0];
    EXPECT_NE(ring[1].find("|index 1"), std::string::npos) << "D steps on\n" << ring[1];
    EXPECT_EQ(ring[2].rfind("hidden ", 0), 0u) << "drinking closes the ring\n" << ring[2];
    const std::vector<std::string> carried = reports(folder, "report inventory ");
    ASSERT_EQ(carried.size(), 1u) << out;
    EXPECT_NE(carried[0].find(" 1:1:0x4"), std::string::npos) << "one of five potions drunk\n" << carried[0];
    fs::remove_all(folder);
}

// Seed 2's start lies 36 blocks from a village field of 42 crops, the
// ingredient of a recipe every new character knows and needs no station for
// (tools/start_survey --seeds 2 2 --finds: ground 11:17 nearest at +8 +35).
constexpr const char* craftSeed = "DRAVENMOOR_START_WORLD=2";

// The player picks three crops off the field; the crafting key shows the
// crafting screen, a click on the third tab's second row shows the recipe
// panel with what the crop's dish needs and the craft button, and holding
// the button makes one after another until the crops are used up.
TEST(ScriptedPlay, PicksCropsAndCraftsOneAfterAnotherWhileTheButtonIsHeld)
{
    NEED_X_DISPLAY();
    const fs::path folder = playFolder("craft");
    const std::string shots = shotFolder().string() + "/";
    startInAVillage(folder, "wait-world\n"
                            "walk-by 8 35 within 3 limit 3000\n"
                            "loot limit 600\n"
                            "loot limit 600\n"
                            "loot limit 600\n"
                            "wait 5\n"
                            "report inventory\n"
                            "press C\n"
                            "wait 3\n"
                            "click-tab crafting 3\n"
                            "wait 3\n"
                            "click-cell crafting 1\n"
                            "wait 3\n"
                            "report recipe\n"
                            // Off the screens, whose tooltips would hide the panel.
                            "point 150 700\n"
                            "wait 3\n"
                            "screenshot " + shots + "23_recipe_panel.png\n"
                            "hold-craft 300\n"
                            "wait 3\n"
                            "report recipe\n"
                            "report inventory\n"
                            "screenshot " + shots + "24_crafted.png\n"
                            "quit\n");
    ASSERT_EQ(playWorld(folder, craftSeed, std::chrono::minutes(10)), 0) << output(folder);
    const std::string out = playOutput(folder, "craft");
    EXPECT_EQ(reports(folder, "report looted ").size(), 3u) << out;
    const std::vector<std::string> carried = reports(folder, "report inventory ");
    ASSERT_EQ(carried.size(), 2u) << out;
    const long long crops = countIn(carried[0], "11:17");
    EXPECT_GE(crops, 2) << "crops picked off the field\n" << carried[0];
    EXPECT_EQ(countIn(carried[0], "1:10"), 0) << carried[0];
    EXPECT_EQ(countIn(carried[1], "11:17"), 0) << "used up by the craft\n" << carried[1];
    EXPECT_EQ(countIn(carried[1], "1:10"), crops) << "one made of each crop, one after another\n" << carried[1];
    const std::vector<std::string> recipe = reports(folder, "report recipe ");
    ASSERT_EQ(recipe.size(), 2u) << out;
    EXPECT_EQ(recipe[0].rfind("shown 1:10 needs 1", 0), 0u) << "the crop's recipe on the panel\n" << recipe[0];
    EXPECT_EQ(recipe[1].rfind("shown 1:10 needs 1 armed 0", 0), 0u) << "nothing left to make one of\n" << recipe[1];
    fs::remove_all(folder);
}

} // namespace
