/*
 * Checks what a world keeps, resets and writes to disk: its state after initialise, the order of
 * the seeded values, the save file of a named world and what a new day throws away. Tests that
 * open a save file set saveFolder before initialise, because that call opens the database there.
 * From then on worldState is the shared record: initialise fills it from an existing file, and
 * saveState writes a copy of it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/math/float_to_int.h"
#include "core/storage/byte_buffer.h"
#include "tests/world/world_test_support.h"
#include "world/state/seeded_values.h"
#include "world/state/world_save_file.h"
#include "world/world.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

TEST(WorldState, InitialiseStartsADayAndSaysSo)
{
    World w;
    w.worldState.dayCount = 9;
    w.worldState.deadCreatures = {4};
    testing::internal::CaptureStdout();
    w.initialise(5, "");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("SRAND initialize\n"), std::string::npos);
    EXPECT_EQ(w.worldState.dayCount, 1);
    EXPECT_EQ(w.worldState.timeOfDay, 36000000.0f);
    EXPECT_TRUE(w.worldState.deadCreatures.empty());
}

TEST(WorldState, SeededValuesKeepTheirTableOrder)
{
    World w;
    w.initialise(2024, "");
    EXPECT_EQ(w.seededValues[8], w.worldSalt());
    // A set drops duplicates, so a size of 76 means no two draws share an element. Element 8 holds
    // the salt, and a draw landing there would overwrite it.
    std::set<int32_t> elements(furtherValueElements.begin(), furtherValueElements.end());
    EXPECT_EQ(elements.size(), 76u);
    EXPECT_FALSE(elements.contains(8));
    // Draw i lands at its element: the first four at 0 … 3, the fifth at 9,
    // the 69th to 72nd at 4 … 7, the last two at 75 and 76.
    const std::pair<int, int> drawToElement[] = {{0, 0}, {3, 3}, {4, 9}, {23, 28}, {24, 29},
                                                 {62, 67}, {63, 68}, {68, 4}, {71, 7},
                                                 {72, 73}, {74, 75}, {75, 76}};
    // In these pairs draws 4 to 63 sit five elements further on, draws 68 and 71 fall back to 4
    // and 7, and draws from 72 sit one further on.
    for (auto [draw, element] : drawToElement)
        EXPECT_EQ(w.seededValues[element], w.furtherValue(draw)) << draw;
    EXPECT_EQ(w.sandOffsetX(), w.seededValues[67]);
    EXPECT_EQ(w.detailNoiseOffsetY(), w.seededValues[76]);
}

TEST(WorldState, EachNamedWorldSavesAndLoadsItsOwnFile)
{
    test::TemporaryFolder folder;
    {
        World alpha;
        alpha.saveFolder = folder.path.string();
        alpha.initialise(7, "Alpha");
        ASSERT_TRUE(alpha.database.isOpen());
        alpha.worldState.dayCount = 12;
        alpha.worldState.timeOfDay = 1234.5f;
        alpha.worldState.deadCreatures = {-5, 8};
        alpha.worldState.droppedRewards = {99};
        // Block x = -10 lies in zone -1 (blocks -64 to -1) and y = 200 in zone 3 (192 to 255),
        // which matches the key and also takes a negative one through the file.
        alpha.worldState.zoneStates[{-1, 3}].blockEdits.push_back({-10, 200, 5, airBlock, solidBlock, 12});
        const WorldState snapshot = alpha.worldState;
        EXPECT_TRUE(alpha.saveState(snapshot));
    }
    EXPECT_TRUE(fs::exists(folder.path / "world_Alpha.db"));

    World beta;
    beta.saveFolder = folder.path.string();
    // Same folder and seed as alpha, so only the name can keep the two files apart.
    beta.initialise(7, "Beta");
    EXPECT_EQ(beta.worldState.dayCount, 1) << "another world's state is never read";

    World again;
    again.saveFolder = folder.path.string();
    again.initialise(7, "Alpha");
    EXPECT_EQ(again.worldState.dayCount, 12);
    EXPECT_EQ(again.worldState.timeOfDay, 1234.5f);
    EXPECT_EQ(again.worldState.deadCreatures, (std::set<int64_t>{-5, 8}));
    EXPECT_EQ(again.worldState.droppedRewards, (std::set<int64_t>{99}));
    ASSERT_EQ(again.worldState.zoneStates.size(), 1u);
    EXPECT_EQ(again.worldState.zoneStates.at({-1, 3}).blockEdits.at(0).newBlock, solidBlock);
}

TEST(WorldState, NamelessAndReplicaWorldsOpenNoDatabase)
{
    test::TemporaryFolder folder;
    World nameless;
    nameless.saveFolder = folder.path.string();
    nameless.initialise(1, "");
    EXPECT_FALSE(nameless.database.isOpen());
    EXPECT_FALSE(nameless.saveState(nameless.worldState));

    World replica;
    replica.saveFolder = folder.path.string();
    // Set before initialise, which decides whether to open a file; the name Gamma alone would ask
    // for one.
    replica.replica = 1;
    replica.initialise(1, "Gamma");
    EXPECT_FALSE(replica.database.isOpen());
    EXPECT_TRUE(fs::is_empty(folder.path));

    // A named world that opened its file closes it again when re-made
    // nameless.
    World w;
    w.saveFolder = folder.path.string();
    w.initialise(1, "Delta");
    EXPECT_TRUE(w.database.isOpen());
    w.initialise(1, "");
    EXPECT_FALSE(w.database.isOpen());
}

TEST(WorldState, FileNamesAreSafeAndDistinct)
{
    // A character that cannot stay becomes an underscore and two hex digits, so ':' gives _3A. The
    // underscore is escaped too, or the name a_20b could end up with the same part as 'a b'.
    const std::pair<std::string, std::string> cases[] = {
        {"world", "world"},
        {" world", "_20world"},
        {"a_b", "a_5Fb"},
        {"a b", "a_20b"},
        {"../up", "_2E_2E_2Fup"},
        {"C:\\x", "C_3A_5Cx"},
        {"", ""},
    };
    for (const auto& [name, part] : cases)
        EXPECT_EQ(safeFileNamePart(name), part) << name;
    EXPECT_EQ(worldSaveFile("Save", "Mine"), "Save/world_Mine.db");

    // Written out as three-character escapes, 400 signs would take 1200 characters, so the result
    // has to be shortened. The two names differ only in their last character, so merely cutting
    // off the end would make them equal.
    const std::string longA(400, '%');
    std::string longB = longA;
    longB.back() = '&';
    const std::string a = safeFileNamePart(longA);
    EXPECT_LE(a.size(), 200u);
    EXPECT_NE(a, safeFileNamePart(longB));
    EXPECT_EQ(a.find('/'), std::string::npos);
}

TEST(WorldState, ANewDayClearsQuestItemsAndDailyRecordsOnly)
{
    World w;
    Creature* me = test::addLocalPlayer(w);
    Item quest;
    quest.type = 22;
    quest.subtype = 3;
    Item potion;
    potion.type = 1;
    Item artifact;
    artifact.type = 23;
    me->inventory.bags.resize(6);
    me->inventory.bags[0] = {{2, potion}, {1, quest}};
    me->inventory.bags[4] = {{1, quest}, {1, artifact}};
    me->player->takenItemPositions = {{1, 2, 3}};
    me->player->missionPlacesA = {{4, 4}};
    me->player->missionPlacesB = {{5, 5}};
    me->player->itemLists = {{77, {potion}}};
    w.worldState.zoneStates[{0, 0}].stateValue = 3;
    w.worldState.deadCreatures = {11};
    w.worldState.droppedRewards = {12};

    w.resetDailyState();

    EXPECT_TRUE(w.worldState.zoneStates.empty());
    EXPECT_TRUE(w.worldState.deadCreatures.empty());
    EXPECT_EQ(w.worldState.droppedRewards, (std::set<int64_t>{12}));
    const auto& bags = me->inventory.bags;
    EXPECT_EQ(bags[0][0].count, 2);
    EXPECT_EQ(bags[0][0].item.type, 1);
    // A cleared quest item (type 22) leaves an empty slot in place, so the artifact behind it in
    // bag 4 keeps index 1.
    EXPECT_EQ(bags[0][1].count, 0);
    EXPECT_EQ(bags[0][1].item.type, 0);
    EXPECT_EQ(bags[0][1].item.subtype, 0);
    EXPECT_EQ(bags[4][0].count, 0);
    EXPECT_EQ(bags[4][1].item.type, 23);
    EXPECT_TRUE(me->player->takenItemPositions.empty());
    EXPECT_TRUE(me->player->missionPlacesB.empty());
    EXPECT_TRUE(me->player->itemLists.empty());
    EXPECT_EQ(me->player->missionPlacesA.size(), 1u) << "places cleared for good stay";
}

TEST(WorldState, NewCharactersStartAtTheSpawnColumn)
{
    World a;
    a.initialise(31, "");
    World b;
    b.initialise(31, "");
    const WorldPosition p = a.defaultSpawnPosition();
    // The upper digits 0x2002000 are the block and the low 0x8000 is half of 65536, so the
    // position is the middle of the column whose terrain height is taken below.
    EXPECT_EQ(p.x, 0x20020008000);
    EXPECT_EQ(p.y, 0x20020008000);
    EXPECT_EQ(p.z, truncateToInt64(a.terrainHeight(0x2002000, 0x2002000, 0) * 65536.0f));
    EXPECT_EQ(b.defaultSpawnPosition(), p);
}

} // namespace
} // namespace zarn
