/*
 * Checks the rules the front end applies to what a player types or picks: the text of a world
 * seed, the name of a world, the path of its files, the recipes a class starts with and the form
 * of a peer id. Most are tables of inputs and wanted answers run through one function, so a rule
 * shows in neighbouring rows that differ in one detail. Only the path test touches the disk, in a
 * folder named after the process id that it removes at the end.
 */
#include "game/frontend/front_end_rules.h"
#include "world/state/world_save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(FrontEndRules, TheSeedIsTheNumberAtTheStartOfTheText)
{
    // Leading blanks, tabs included, and one sign are skipped, and reading stops at the first
    // character that is no digit: "  -17x" gives -17 and "12 34" gives 12. Text without a number
    // gives 0, and numbers beyond 32 bits stop at the nearest limit instead of wrapping.
    const struct {
        const char16_t* text;
        int32_t seed;
    } cases[] = {
        {u"", 0},         {u"   ", 0},          {u"abc", 0},          {u"42", 42},
        {u"  -17x", -17}, {u"+5", 5},           {u"12 34", 12},       {u"-", 0},
        {u"\t7", 7},      {u"99999999999", INT32_MAX}, {u"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::parseWorldSeed(c.text), c.seed)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(FrontEndRules, WorldNamesThatCouldNameAnotherFileAreRefused)
{
    // The length limits show in pairs: one character is too short, 32 are accepted and 33 are not.
    // A dot is refused at either end, and so are two in a row.
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"My World", true},   {"", false},         {"a", false},         {"online_abc", true},
        {std::string(32, 'w'), true}, {std::string(33, 'w'), false}, {"a/b", false}, {"a\\b", false},
        {"c:", false},        {"w*", false},       {"..", false},        {"x..y", false},
        {".hidden", false},   {"name.", false},    {"name ", false},     {"tab\there", false},
        {"del\x7f", false},  {"line\n", false},
    };
    for (const auto& c : cases) {
        std::string why;
        // The reason must be filled in exactly when the name is refused.
        EXPECT_EQ(zarn::isAcceptableWorldName(c.name, &why), c.taken) << c.name;
        EXPECT_EQ(why.empty(), c.taken) << c.name;
    }
}

TEST(FrontEndRules, AWorldsFilesLieInsideTheSaveFolderWhateverItsName)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("front_end_files_" + std::to_string(getpid()));
    fs::create_directories(folder / "Save");
    // The path must exist to be made canonical, so the folder is created first. Comparing
    // canonical paths keeps the test valid where the temporary folder itself lies behind a link.
    const fs::path save = fs::canonical(folder / "Save");
    for (const std::string name : {"Mine", "../../victim", "x/../../y", "..", "/etc/passwd", ""}) {
        const auto file = zarn::worldFileInside((folder / "Save").string(), "world_", name);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(fs::path(*file).parent_path(), save) << name;
        // The file name must match the one worldSaveFile gives, or a world would be saved under
        // one name and looked for under another.
        EXPECT_EQ(fs::path(*file).filename(), fs::path(zarn::worldSaveFile("Save", name)).filename()) << name;
    }
    // The save folder is a link out of its parent: what it links to is the
    // folder, and files stay within it.
    fs::create_directories(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", folder / "Linked");
    const auto linked = zarn::worldFileInside((folder / "Linked").string(), "map_", "Mine");
    ASSERT_TRUE(linked);
    EXPECT_EQ(fs::path(*linked).parent_path(), fs::canonical(folder / "elsewhere"));
    fs::remove_all(folder);
}

bool hasYarn(const std::vector<zarn::Item>& recipes, uint8_t material)
{
    return std::any_of(recipes.begin(), recipes.end(), [&](const zarn::Item& item) {
        return item.type == 11 && item.subtype == 9 && item.material == material;
    });
}

TEST(FrontEndRules, StartingRecipesPerClassAndRarity)
{
    // Classes 2, 3 and 4 have one recipe more than the common 20, a yarn of their own material;
    // other ids, even an unlisted one such as 9, get the 20 alone.
    const struct {
        int32_t classId;
        size_t count;
        int yarnMaterial; // 0: no yarn
    } cases[] = {{0, 20, 0}, {1, 20, 0}, {2, 21, 27}, {3, 21, 26}, {4, 21, 28}, {9, 20, 0}};
    for (const auto& c : cases) {
        const auto recipes = zarn::startingRecipes(c.classId, 0);
        EXPECT_EQ(recipes.size(), c.count) << c.classId;
        // With a yarnMaterial of 0 none of the three matches, so all must be absent.
        for (uint8_t material : {26, 27, 28})
            EXPECT_EQ(hasYarn(recipes, material), material == c.yarnMaterial) << c.classId;
        for (size_t i = 0; i < recipes.size(); ++i)
            for (size_t j = i + 1; j < recipes.size(); ++j)
                EXPECT_FALSE(recipes[i].equals(recipes[j])) << c.classId << ": " << i << " and " << j;
    }
    // Any class would not do as proof here: this row pins class 3 at rarity 2, where the list is
    // seven consumables in a fixed order.
    const auto consumables = zarn::startingRecipes(3, 2);
    ASSERT_EQ(consumables.size(), 7u);
    const int32_t subtypes[] = {1, 2, 4, 10, 8, 11, 7};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(consumables[i].type, 1);
        EXPECT_EQ(consumables[i].subtype, subtypes[i]);
        EXPECT_EQ(consumables[i].rarity, 2);
    }
    // The general recipes close the list: the four cubes.
    const auto warrior = zarn::startingRecipes(1, 0);
    EXPECT_EQ(warrior.back().type, 11);
    EXPECT_EQ(warrior.back().subtype, 10);
    EXPECT_EQ(warrior.back().material, 12);
}

TEST(FrontEndRules, ValidPeerIds)
{
    // Packs the fields without masking, so each value must fit its width: 4 bits for the type, 20
    // for the instance, 32 for the account. id(1, 1, 1, 12345) is 0x0110000100003039.
    const auto id = [](uint64_t universe, uint64_t type, uint64_t instance, uint64_t account) {
        return universe << 56 | type << 52 | instance << 32 | account;
    };
    // What is allowed depends on the type: type 1 takes instances up to 4 and needs an account,
    // type 7 needs instance 0 and an account, and type 4 passes with account 0 where type 3 does
    // not.
    const struct {
        uint64_t id;
        bool valid;
    } cases[] = {
        {id(1, 1, 1, 12345), true},  {id(1, 1, 4, 1), true},     {id(1, 1, 5, 1), false},
        {id(1, 1, 1, 0), false},     {id(0, 1, 1, 1), false},     {id(5, 1, 1, 1), false},
        {id(4, 1, 0, 1), true},      {id(1, 0, 1, 1), false},     {id(1, 11, 0, 1), false},
        {id(1, 7, 0, 9), true},      {id(1, 7, 1, 9), false},     {id(1, 7, 0, 0), false},
        {id(1, 3, 3, 9), true},      {id(1, 3, 0, 0), false},     {id(1, 4, 0, 0), true},
        {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::isValidPeerId(c.id), c.valid) << std::hex << c.id;
}

} // namespace
