/*
 * Checks the scripts that tell of graves, artifacts and realm histories as plain token lists,
 * without a dictionary. Worked examples pin the exact tokens, and sweeps over many seeds check the
 * rules that hold between them. A builder draws from a counter, hashing seed, seed + 1, seed + 2
 * and so on; several tests repeat those draws to predict the branch, so adding or moving a draw in
 * a builder breaks them. The last tests ask a World for the lore of its cells and expect the same
 * scripts, also from several threads at once.
 */
#include "core/random/position_hash.h"
#include "speech/lore_texts.h"
#include "speech/realm_attributes.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zarn {
namespace {

using Tokens = std::vector<std::string>;

size_t countOf(const Tokens& tokens, const std::string& token)
{
    return static_cast<size_t>(std::count(tokens.begin(), tokens.end(), token));
}

bool has(const Tokens& tokens, const std::string& token) { return countOf(tokens, token) != 0; }

// A perished realm of kind 14 with camp faction 8. The expected tokens below are worked out for
// this seed, so another one would need all of them anew.
constexpr uint32_t realm = 12345u;

TEST(Gravestone, WorkedGravesOfOneRealm)
{
    // The realm's own attributes are checked first, as they reappear in the tokens: a change in
    // them fails here and not as a long difference between two lists.
    ASSERT_EQ(realmFactionKind(int32_t(realm)), 14);
    ASSERT_EQ(realmCampFaction(int32_t(realm)), 8);
    // The two numbers are the years of birth and death: 5351 - 4908 = 443, within the 18 to 517
    // years that the next test allows.
    EXPECT_EQ(gravestoneText(realm, 45).tokens,
              (Tokens{"define_realm", "14", "12345", "define_mob", "11642319", "10", "define_number", "4908",
                      "define_number2", "5351", "npc_life_span", "new_page", "define_mob2", "13264432", "227",
                      "he_was_killed_by_npc"}));
    EXPECT_EQ(gravestoneText(realm, 1000).tokens,
              (Tokens{"define_realm", "14", "12345", "define_mob", "266172694", "9",
                      "here_rests_hero_of_the_realm", "new_page", "#mana_transformation",
                      "he_was_a_master_of_realm_magic"}));
}

// The sentences a grave may end with; exactly one of them closes each grave.
const std::set<std::string> causes = {
    "he_was_killed_by_a_faction_member", "he_was_killed_by_npc", "he_was_killed_by_a_monster",
    "he_was_poisoned_by_a_creature", "he_lived_a_full_life", "he_was_known_for_his_trait",
    "he_lived_for_years", "he_was_a_master_of_realm_magic", "there_are_many_legends_about_his_adventures",
    "he_died_in_the_war_against_the_faction"};

TEST(Gravestone, HasOneHeadingOrLifeDatesAndOneCause)
{
    int lifeDates = 0;
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        // Realm and text seed change together. The multiplication wraps around in 32 bits, which
        // is defined for unsigned numbers, and spreads neighbouring seeds far apart.
        const Tokens t = gravestoneText(realm * 7u + seed, seed * 2654435761u).tokens;
        const size_t headings = countOf(t, "here_rests_resident") + countOf(t, "here_rests_hero_of_the_realm");
        const size_t dates = countOf(t, "npc_life_span");
        ASSERT_EQ(headings + dates, 1u) << seed;
        if (dates == 1) {
            ++lifeDates;
            // define_realm, its two, define_mob, its two, then the dates.
            ASSERT_EQ(t[6], "define_number");
            ASSERT_EQ(t[8], "define_number2");
            EXPECT_EQ(t[10], "npc_life_span");
            // Tokens 7 and 9 are the operands of define_number and define_number2, so this is the
            // age at death.
            const int span = std::stoi(t[9]) - std::stoi(t[7]);
            EXPECT_GE(span, 18);
            EXPECT_LE(span, 517);
        }
        size_t endings = 0;
        for (const std::string& token : t)
            endings += causes.count(token);
        // One cause in the whole list, and the last token is a cause: together the two checks say
        // that nothing follows the cause and none comes before it.
        EXPECT_EQ(endings, 1u) << seed;
        EXPECT_TRUE(causes.count(t.back())) << seed;
    }
    // Makes sure the sweep reached the branch with dates often enough for the checks on the span
    // to mean something.
    EXPECT_GT(lifeDates, 400);
}

TEST(LorePickers, KeepTheirRepeatsAndShareTheMagicDraw)
{
    std::set<int32_t> killers;
    std::set<int32_t> poisoners;
    // Enough values to draw each entry of both lists, so the sets below hold every distinct kind
    // and not a sample.
    for (uint32_t v = 0; v < 20000; ++v) {
        killers.insert(randomKillerKind(v));
        poisoners.insert(randomPoisonerKind(v));
    }
    EXPECT_EQ(killers.size(), 44u); // 47 entries, DemonMarauder thrice, Monstrosity twice
    EXPECT_EQ(poisoners.size(), 11u);
    EXPECT_TRUE(killers.count(-99992) && killers.count(-99993));

    // Seed 0: x(234234) picks the magic and the building of one realm alike.
    const uint32_t shared = xorshift32(234234u);
    // The order is part of the check, since the draw is used as an index: swapping two entries
    // would give existing realms another magic.
    const char* magic[15] = {"#rune_magic", "#blood_magic", "#gem_magic", "#dark_magic", "#black_magic",
                             "#unholy_magic", "#holy_magic", "#divine_magic", "#life_magic", "#death_magic",
                             "#mana_transformation", "#matter_transformation", "#mana_infusion",
                             "#particle_fusion", "#advanced_alchemy"};
    const char* building[11] = {"#temple", "#pyramid", "#palace", "#grotto", "#cave", "#citadel",
                                "#castle", "#cathedral", "#fortress", "#tower", "#volcano"};
    EXPECT_EQ(randomMagicTag(0), magic[shared % 15u]);
    EXPECT_EQ(randomBuildingTag(0), building[shared % 11u]);
}

// The modifier is negative so that the scripts must write it with its sign. Kind and values are
// fixed, and the expected head below repeats them in the order of define_item.
Item artifact()
{
    Item item;
    item.type = 23;
    item.subtype = 2;
    item.modifier = -5;
    item.material = 3;
    item.rarity = 4;
    return item;
}

TEST(ArtifactTexts, BeginWithTheRealmAndTheItem)
{
    // Nine tokens: the realm with two operands and the item with five. They come first in all
    // three builders, whether or not the artifact is held.
    const Tokens head = {"define_realm", "14", "12345", "define_item", "23", "2", "-5", "3", "4"};
    for (uint32_t seed = 0; seed < 50; ++seed)
        for (const SpeechScript& s : {artifactSeekerTalk(realm, artifact(), seed, true),
                                      artifactSeekerTalk(realm, artifact(), seed, false),
                                      artifactLegendTalk(realm, artifact(), seed, true),
                                      artifactLegendTalk(realm, artifact(), seed, false),
                                      artifactLegendText(realm, artifact(), 3, -4, 39, seed)})
            EXPECT_TRUE(std::equal(head.begin(), head.end(), s.tokens.begin()));
}

TEST(ArtifactTexts, LegendTextSaysLocationAboveGroundAndDungeonBelow)
{
    // Only the depth differs, so it alone decides the sentence: 39 is the last value that counts
    // as a location and 40 the first that is a dungeon.
    const Tokens above = artifactLegendText(realm, artifact(), -3, 7, 39, 11).tokens;
    const Tokens below = artifactLegendText(realm, artifact(), -3, 7, 40, 11).tokens;
    EXPECT_TRUE(has(above, "it_is_said_to_be_located_in_the_location"));
    EXPECT_TRUE(has(below, "it_is_said_to_be_located_in_the_dungeon"));
    const Tokens tail = {"define_location", "-3", "7", "40", "it_is_said_to_be_located_in_the_dungeon",
                         "mark_location", "-3", "7"};
    // Compared from the back, so these eight must be the last tokens. The mark takes only the two
    // coordinates and not the depth.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), below.rbegin()));
}

TEST(ArtifactTexts, LegendTalkTakesMarkerAndQuestionFromOneDraw)
{
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const bool f = (xorshift32(seed + 1u) & 1u) != 0; // the peek after the first draw
        const Tokens held = artifactLegendTalk(realm, artifact(), seed, true).tokens;
        const Tokens not_held = artifactLegendTalk(realm, artifact(), seed, false).tokens;
        // Tokens 0 to 8 are the head, so index 10 is the second token after it. The same bit picks
        // the marker here and the closing question in the other branch.
        EXPECT_EQ(held[10], f ? "!alert" : "!question");
        EXPECT_EQ(has(not_held, "i_wonder_if_it_really_exists"), f);
        EXPECT_EQ(has(not_held, "are_you_looking_for_it"), !f);
        // The love marker is the draw after the marker's.
        EXPECT_EQ(has(held, "!love"), (xorshift32(seed + 2u) & 1u) != 0);
    }
}

TEST(ArtifactTexts, SeekerWithoutTheArtifactWonders)
{
    const Tokens t = artifactSeekerTalk(realm, artifact(), 8, false).tokens;
    // Only the end is compared, as the lines between the head and this question depend on the
    // seed.
    EXPECT_EQ(Tokens(t.end() - 2, t.end()), (Tokens{"!question", "i_wonder_where_it_could_be"}));
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const Tokens held = artifactSeekerTalk(realm, artifact(), seed, true).tokens;
        // Unequal bools mean exactly one of the two: the speaker is either pleased or jealous. The
        // next line adds that a pleased one is not angry.
        EXPECT_NE(has(held, "nice"), has(held, "im_jealous"));
        EXPECT_FALSE(has(held, "nice") && has(held, "!angry"));
    }
}

// Repeats the first draw of a history, so a test can pick the seeds of one chapter, such as 3 for
// the people or 4 for the capital.
uint32_t chapterOf(uint32_t seed) { return xorshift32(seed) % 7u; }

// The chapter is the first draw: x(seed) mod 7 is the seed itself for 0 … 6.
TEST(RealmHistory, EachChapterOfAPerishedRealm)
{
    // Flag 0 means that the realm has perished, which puts the chapters below in the past.
    ASSERT_EQ(realmFlagBit(int32_t(realm)), 0);
    const Tokens head = {"define_realm", "14", "12345", "define_ruler", "10"};
    // The seed of the ruler is unsigned but written as a signed number, hence the minus. The same
    // ruler appears in each chapter that speaks of him, since he belongs to the realm and not to
    // the text seed.
    const Tokens ruler = {"define_mob", "-741583062", "2"};
    const auto join = [](std::initializer_list<Tokens> parts) {
        Tokens out;
        for (const Tokens& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Seed 7 stands for chapter 0, the one that seeds 1 to 6 leave over. The land given as 3 and
    // 4242 appears only in chapter 5; the land in chapter 1 belongs to the realm and stays the
    // same for other arguments, as a later test shows.
    const std::vector<std::pair<uint32_t, Tokens>> chapters = {
        {7, join({head, ruler, {"define_number", "4082", "in_the_year_there_was_a_realm", "new_page",
                                "the_residents_had_a_ruler"},
                  ruler, {"his_name_was"}})},
        {1, join({head, ruler, {"#palace", "npc_lived_in_a_location", "new_page", "define_faction", "8",
                                "define_land", "3", "-246754484", "during_the_faction_war_he_had_to_flee_to_the_land",
                                "after_some_years_he_founded_the_realm"}})},
        {2, join({head, ruler, {"define_land", "3", "-246754484", "#magic_book", "#mana_transformation",
                                "using_realm_magic_npc_was_able_to_increase_his_power"}})},
        {3, join({head, {"#mana_transformation", "some_residents_used_realm_magic"}})},
        {4, join({head, {"define_name", "Wagaa", "define_faction", "8", "the_capital_of_the_realm_was_called"}})},
        {5, join({head, {"define_land", "3", "4242", "define_number", "4082", "the_land_was_inhabited_by_residents"}})},
        {6, join({head, ruler, {"#citadel", "#mountains", "the_ruler_was_buried_in"}})},
    };
    for (const auto& [seed, tokens] : chapters)
        EXPECT_EQ(realmHistoryText(realm, seed, 3, 4242).tokens, tokens) << "seed " << seed;
}

TEST(RealmHistory, AnExistingRealmSpeaksInThePresent)
{
    // Realm 1 has the flag set, so the same chapters as above have to change tense: chapter 5 says
    // the land is inhabited and chapter 6 where the ruler lives, not where he was buried.
    ASSERT_EQ(realmFlagBit(1), 1);
    EXPECT_EQ(realmHistoryText(1, 7, 3, 4242).tokens,
              (Tokens{"define_realm", "19", "1", "define_ruler", "18", "define_number", "9022",
                      "the_realm_exists_since_the_year", "new_page", "define_mob", "355271537", "11",
                      "it_is_ruled_by"}));
    EXPECT_EQ(realmHistoryText(1, 5, 3, 4242).tokens.back(), "the_land_is_inhabited_by_residents_since_year");
    EXPECT_EQ(realmHistoryText(1, 6, 3, 4242).tokens.back(), "the_ruler_lives_in");
}

TEST(RealmHistory, RealmChoicesAreTheSameInEveryText)
{
    // The last seed is above the largest int32_t, so it also covers realms that turn negative in
    // the casts.
    for (uint32_t s : {realm, 1u, 4000000000u}) {
        // The founder's youth and the ruler's seat draw nothing from the counter.
        Tokens youth;
        Tokens seat;
        for (uint32_t seed = 0; seed < 400; ++seed) {
            if (chapterOf(seed) != 1 && chapterOf(seed) != 6)
                continue;
            // The land's kind and seed change with every text, so equal results show that these
            // two chapters use neither of them.
            const Tokens t = realmHistoryText(s, seed, int32_t(seed % 14u), seed * 31u).tokens;
            Tokens& same = chapterOf(seed) == 1 ? youth : seat;
            // The first text of each chapter becomes the pattern for the rest.
            if (same.empty())
                same = t;
            EXPECT_EQ(t, same) << s << " " << seed;
        }
        EXPECT_FALSE(youth.empty() || seat.empty());
        // Every capital of the realm met the fate of the seed's remainder.
        std::set<std::string> fates;
        // Some capital texts end with the name or the year of building, which are no fates and are
        // left out. A second entry in the set would mean that the fate depends on the text seed,
        // and an empty set that no text told it.
        for (uint32_t seed = 0; seed < 2000; ++seed)
            if (chapterOf(seed) == 4) {
                const std::string last = realmHistoryText(s, seed, 0, 0).tokens.back();
                if (last.starts_with("the_capital_of_the_realm_") && last != "the_capital_of_the_realm_was_called"
                    && last != "the_capital_of_the_realm_was_built_in_year")
                    fates.insert(last);
            }
        EXPECT_EQ(fates.size(), 1u) << s;
    }
}

TEST(RealmHistory, PeopleOfAPerishedRealmPraiseOnlyOnAnOddPeek)
{
    for (uint32_t s : {realm, 1u})
        for (uint32_t seed = 0; seed < 3000; ++seed) {
            if (chapterOf(seed) != 3 || (xorshift32(seed + 1u) & 1u) == 0)
                continue; // the people's own draw must be odd
            // With the flag set the praise comes whatever the third draw says; in a perished realm
            // that draw decides. Both sides are checked, so praise in the wrong place fails as
            // well.
            const bool praise = realmFlagBit(int32_t(s)) == 1 || (xorshift32(seed + 2u) & 1u) != 0;
            EXPECT_EQ(has(realmHistoryText(s, seed, 0, 0).tokens, "praise_the_ruler"), praise) << s << " " << seed;
        }
}

TEST(RealmHistory, TalkOfAnExistingRealmWithAnOddSecondDrawNeverTellsOfFame)
{
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        const Tokens t = realmHistoryTalk(1, seed, 4, 99).tokens;
        // Year, ruler and his seed are those of the history text for realm 1, so talk and text
        // agree about a realm. All thirteen tokens come before the first sentence, whatever is
        // said later.
        const Tokens head = {"define_realm", "19", "1", "define_land", "4", "99", "define_number", "9022",
                             "define_ruler", "18", "define_mob", "355271537", "11"};
        ASSERT_TRUE(std::equal(head.begin(), head.end(), t.begin()));
        EXPECT_FALSE(has(t, "their_ruler_was_famous"));
        if ((xorshift32(seed + 1u) & 1u) != 0) {
            EXPECT_FALSE(has(t, "their_ruler_is_famous")) << seed;
        }
        // A perished realm has no ruler in the present and no residents to meet, whatever the
        // seed.
        const Tokens perished = realmHistoryTalk(realm, seed, 4, 99).tokens;
        EXPECT_FALSE(has(perished, "their_ruler_is_famous"));
        EXPECT_FALSE(has(perished, "did_you_meet_any_residents"));
    }
}

TEST(LoreForCell, TellsGravesLegendsAndHistoriesOfAFixedWorld)
{
    World world;
    world.initialise(20240611, "");
    int graves = 0;
    int legends = 0;
    int histories = 0;
    // Steps of 3 from -40 to 38 give 27 by 27 cells around the origin, which covers negative
    // coordinates on both axes.
    for (int32_t cy = -40; cy < 40; cy += 3)
        for (int32_t cx = -40; cx < 40; cx += 3) {
            const Tokens t = world.loreForCell(cx, cy).tokens;
            // A cell is 16 wide and a region 1024, so a region spans 64 cells. Cell -40 gives -640
            // >> 10 = -1, where a plain division would give 0 and ask for the wrong realm.
            const int32_t rx = (cx * 16) >> 10; // floor division
            const int32_t ry = (cy * 16) >> 10;
            const int32_t s = world.realmSeed(rx, ry, world.isRegionGrouped(rx, ry));
            // The size is asserted first because the next two lines read tokens 0 and 2.
            ASSERT_GE(t.size(), 3u);
            EXPECT_EQ(t[0], "define_realm");
            EXPECT_EQ(t[2], std::to_string(s));
            // The sum wraps around for negative cells: -16 and -52 give -2980, taken as unsigned.
            // Cells with equal sums share their text seed, as (57, 0) and (0, 1) do.
            const uint32_t textSeed = hashValue(uint32_t(cx) + 57u * uint32_t(cy));
            // A gravestone is known by its cell kind and the other two by their tokens: only a
            // legend defines an item, and what is left must be a history.
            if (world.cellKind(cx, cy) == 37) {
                ++graves;
                EXPECT_EQ(t, gravestoneText(uint32_t(s), textSeed).tokens);
            } else if (has(t, "define_item")) {
                ++legends;
                EXPECT_TRUE(has(t, "mark_location"));
                // Checked in one direction only: a legend needs an odd hash, but an odd hash need
                // not give a legend.
                EXPECT_NE((hashValue(uint32_t(cx) + 57u * uint32_t(cy) + 635012u) & 1u), 0u);
            } else {
                ++histories;
                // The history tells of the land at the middle of the cell, hence the 8. The land's
                // seed is hashed by the same formula, but from the biome cell.
                const GridPoint b = world.biomeCellAt(cx * 16 + 8, cy * 16 + 8);
                EXPECT_EQ(t, realmHistoryText(uint32_t(s), textSeed, int32_t(world.biomeKind(b.x, b.y)),
                                              hashValue(uint32_t(b.x) + 57u * uint32_t(b.y)))
                                 .tokens);
            }
        }
    EXPECT_GT(histories, 0);
    // Gravestones are rare: two known graves of this world.
    for (auto [cx, cy] : {std::pair{-16, -52}, {366, -153}}) {
        ASSERT_EQ(world.cellKind(cx, cy), 37);
        const int32_t rx = (cx * 16) >> 10;
        const int32_t ry = (cy * 16) >> 10;
        const uint32_t s = uint32_t(world.realmSeed(rx, ry, world.isRegionGrouped(rx, ry)));
        EXPECT_EQ(world.loreForCell(cx, cy).tokens,
                  gravestoneText(s, hashValue(uint32_t(cx) + 57u * uint32_t(cy))).tokens);
        ++graves;
    }
    EXPECT_GT(legends, 0);
    // Both graves come from the list above, whose cells lie outside the sweep, so the sweep itself
    // met none.
    EXPECT_EQ(graves, 2);
}

// Lore cells are read by the map thread, zone workers and the main thread at
// once: each call builds its own land and needs no lock.
TEST(LoreForCellThreads, ConcurrentReadersAgreeWithOneThread)
{
    World world;
    world.initialise(20240611, "");
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < 24; ++i)
        cells.emplace_back(i * 7 - 80, 13 - i * 5);
    cells.emplace_back(-16, -52); // a grave
    // Worked out by one thread before the others start, as the answer they all have to agree with.
    std::vector<Tokens> expected;
    for (auto [cx, cy] : cells)
        expected.push_back(world.loreForCell(cx, cy).tokens);

    std::vector<std::thread> threads;
    // One counter for each thread, made before they start and not resized, so counting needs no
    // lock.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (size_t k = 0; k < cells.size(); ++k) {
                // The threads begin at cells 0, 5, 10 and 15 of the 25, so they read different
                // cells at the same moment and each still covers the whole list.
                const size_t i = (k + size_t(t) * 5) % cells.size();
                if (world.loreForCell(cells[i].first, cells[i].second).tokens != expected[i])
                    ++mismatches[t];
            }
        });
    // The counters may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
} // namespace zarn
