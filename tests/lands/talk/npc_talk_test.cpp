/*
 * Compares the speech tokens that characters produce with what the test works out for itself. The
 * TalkCounter tests call the talk functions directly, with chosen counter starts. The
 * CharacterTalk tests share one generated world, place a character in or near a village and read
 * the script that npcSpeech fills. Many of them recompute the counter from day 1 and the
 * character's id to predict the topic, so they depend on the order of the draws: the artifact
 * topic first, the mission topic second. A change in that order, or an extra draw before them,
 * breaks these predictions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "lands/land.h"
#include "lands/talk/talk_counter.h"
#include "speech/speech_script.h"
#include "tests/world/world_test_support.h"
#include "world/world.h"
#include "worldgen/places/place_sample.h"

// What characters say, over a real world of a fixed seed: the topics their
// counter picks, the sentences each mission and the player's progress call
// for, and the fixed offers of receptionists and innkeepers.
namespace {

using namespace zarn;
using Tokens = std::vector<std::string>;

// Only the first character is looked at, which is enough to tell ids and coordinates such as "-54"
// from words. The cast matters because isdigit is undefined for a negative char.
bool isNumber(const std::string& token)
{
    return !token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-');
}

bool contains(const Tokens& tokens, const std::string& token)
{
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

// The tokens that follow the first occurrence of a token.
Tokens after(const Tokens& tokens, const std::string& token, size_t count)
{
    auto it = std::find(tokens.begin(), tokens.end(), token);
    // The distance counts the found token itself, so it has to exceed count. With count 2, at
    // least three tokens must remain from the match on. Otherwise the result is empty, never a
    // shortened list, and a comparison with expected tokens fails cleanly.
    if (it == tokens.end() || size_t(tokens.end() - it) <= count)
        return {};
    return Tokens(it + 1, it + 1 + static_cast<std::ptrdiff_t>(count));
}

// The world and the village are static and shared by the whole suite, while the player is new for
// each test. A test may change the day, the time and the player freely, since SetUp and TearDown
// renew them; any other change to the world would leak into later tests.
class CharacterTalk : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        world = new World();
        world->initialise(123, "");
        // A village at (0, 0) stands for "not found yet". The break leaves only the inner loop, so
        // the outer condition has to test the village again to stop the search at the first hit.
        for (int32_t rx = -8; rx <= 8 && village.x == 0 && village.y == 0; ++rx)
            for (int32_t ry = -8; ry <= 8; ++ry)
                if (!(rx == 0 && ry == 0) && world->placeKindOfRegion(rx, ry) == PlaceKind::Village) {
                    village = world->placeCentreOfRegion(rx, ry);
                    break;
                }
    }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with the (0,
        // 0) marker as its village.
        ASSERT_FALSE(village.x == 0 && village.y == 0) << "a village near the origin";
        // Day 1 is what the tests pass to TalkCounter::forCharacter; with another day here their
        // predicted draws would no longer match the speech. The time is in milliseconds, so this
        // is ten in the morning.
        world->worldState.dayCount = 1;
        world->worldState.timeOfDay = 36000000.0f;
        player = test::addLocalPlayer(*world, 1, village.x + 0.5, village.y + 0.5);
    }
    void TearDown() override
    {
        // The pointer is cleared before the creatures go, so that it is not left pointing at a
        // removed one.
        world->localPlayer = nullptr;
        world->removeAllCreatures();
    }

    // An ordinary character living and standing at a block.
    static std::unique_ptr<Creature> character(int64_t id, int32_t bx, int32_t by, uint8_t classId = 0)
    {
        // The character is never added to the world: the caller owns it and npcSpeech only gets a
        // reference. The block coordinates are widened to 64 bits before the multiplication, which
        // could overflow 32 bits. Home and position are equal, so a test that moves a character
        // moves its home too.
        auto c = std::make_unique<Creature>(id);
        c->entity.kind = creature_kind::kCharacter;
        c->entity.race = 2;
        c->entity.classId = classId;
        c->entity.position = {int64_t{bx} * fixedOne, int64_t{by} * fixedOne, 0};
        c->homePosition() = c->entity.position;
        return c;
    }
    Tokens talkOf(const Creature& c)
    {
        SpeechScript script;
        world->npcSpeech(script, c);
        return script.tokens;
    }

    static World* world;
    static GridPoint village;
    Creature* player = nullptr;
};

World* CharacterTalk::world = nullptr;
GridPoint CharacterTalk::village{0, 0};

TEST(TalkCounter, StartsFromTheDayAndTheIdAndDrawsXorshiftSteps)
{
    struct Case {
        int32_t day;
        int64_t id;
        uint32_t start;
    };
    // x(13 · day + (id mod 333,333)), the id read unsigned.
    const Case cases[] = {{1, 5, 4866675u}, {2, 333338, 8381406u}, {1, -1, 1166315518u},
                          {7, (int64_t{1} << 40) + 3, 2835946558u}};
    // For day 1 and id 5 the sum is 13 + 5 = 18, and xorshift32(18) = 4866675. Id 333338 on day 2
    // leaves remainder 5, so 26 + 5 = 31. Id −1 reads as 2^64 − 1, whose remainder is 72087, and
    // gives 72100; a signed remainder would be −1 instead.
    for (const Case& c : cases)
        EXPECT_EQ(TalkCounter::forCharacter(c.day, c.id).value, c.start) << c.id;

    // A draw hashes the current value and then adds one; the result is not fed back. From 77 the
    // draws are xorshift32(77) and xorshift32(78), and the value ends at 79. That is why other
    // tests can read the second draw as xorshift32(c0 + 1).
    TalkCounter counter(77);
    EXPECT_EQ(counter.draw(), xorshift32(77));
    EXPECT_EQ(counter.draw(), xorshift32(78));
    EXPECT_EQ(counter.value, 79u);
}

TEST(TalkCounter, GreetingAndAlarmDrawTheirFixedCounts)
{
    Creature c(42);
    c.entity.race = 7;
    struct Greeting {
        uint32_t start;
        Tokens tokens;
    };
    // The four starts cover the four combinations of the two optional sentences. The numbers after
    // define_mob are the creature's id and race.
    const Greeting greetings[] = {
        {1, {"hello"}},
        {3, {"hello", "new_page", "nice_to_meet_you"}},
        {4, {"hello", "define_mob", "42", "7", "my_name_is"}},
        {63, {"hello", "define_mob", "42", "7", "my_name_is", "new_page", "nice_to_meet_you"}},
    };
    for (const Greeting& g : greetings) {
        TalkCounter counter(g.start);
        SpeechScript script;
        npcGreetingTalk(c, counter, script);
        EXPECT_EQ(script.tokens, g.tokens) << g.start;
        // Two draws are used up even when both optional sentences are left out, so whatever draws
        // next from the same counter does not shift with the greeting's length.
        EXPECT_EQ(counter.value, g.start + 2);
    }

    struct Alarm {
        uint32_t start;
        Tokens tokens;
    };
    // The starts show "!alert" and "hey_you" both present and absent, and both endings. As with
    // the greeting, the number of draws stays the same, here three, whatever is said.
    const Alarm alarms[] = {
        {1, {"!alert", "help", "!sweat"}},
        {2, {"hey_you", "new_page", "help", "!angry"}},
        {15, {"!alert", "hey_you", "new_page", "help", "!angry"}},
        {31, {"help", "!sweat"}},
    };
    for (const Alarm& a : alarms) {
        TalkCounter counter(a.start);
        SpeechScript script;
        npcAlarmTalk(counter, script);
        EXPECT_EQ(script.tokens, a.tokens) << a.start;
        EXPECT_EQ(counter.value, a.start + 3);
    }
}

TEST(TalkCounter, WeatherThresholds)
{
    struct Case {
        float temperature;
        const char* said;
    };
    // The values sit on and just beside the limits: 0.8 is still warm, 0.6 still pleasant and 0.3
    // not yet cold. The limits have to be compared as floats: 0.8f is slightly more than the
    // double 0.8, so a double limit would call it hot.
    const Case cases[] = {{0.81f, "its_hot"},  {0.8f, "its_warm"},     {0.61f, "its_warm"},
                          {0.6f, "its_pleasant"}, {0.3f, "its_pleasant"}, {0.29f, "its_cold"}};
    for (const Case& c : cases) {
        TalkCounter counter(5);
        SpeechScript script;
        weatherTalk(c.temperature, counter, script);
        ASSERT_FALSE(script.tokens.empty());
        EXPECT_EQ(script.tokens[0], c.said) << c.temperature;
    }
}

TEST_F(CharacterTalk, TheCharactersOwnStateSpeaksFirst)
{
    // Held in place: only the call for help, whatever else it is.
    auto held = character(1001, village.x, village.y, 161);
    // Class 161 is the arena master's, tested below, so this also shows that being held wins over
    // the class. The expected alarm is built from a fresh counter, which means npcSpeech must not
    // draw anything before it.
    held->stateFlags() |= 0x2;
    TalkCounter counter = TalkCounter::forCharacter(1, 1001);
    SpeechScript alarm;
    npcAlarmTalk(counter, alarm);
    EXPECT_EQ(talkOf(*held), alarm.tokens);

    auto creator = character(1002, village.x, village.y);
    creator->entity.race = 258;
    EXPECT_EQ(talkOf(*creator), Tokens{"hello"});

    auto master = character(1003, village.x, village.y, 161);
    master->progress() = 3;
    EXPECT_EQ(talkOf(*master), Tokens{"a_new_challenger_entered_the_arena"});
    master->progress() = 255;
    const Tokens done = talkOf(*master);
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done[0], "congratulations");
    // With progress 255 the first draw decides whether more follows the congratulations: an odd
    // value gives three tokens in all, an even one just the single word.
    const bool heads = (TalkCounter::forCharacter(1, 1003).draw() & 1u) != 0;
    EXPECT_EQ(done.size(), heads ? 3u : 1u);
}

TEST_F(CharacterTalk, APlacesQuestGiverNamesItsThreatOrOnlyItsPlace)
{
    // Every special place of the lands round the village, once per site kind.
    std::map<int32_t, RegionPair> bySite;
    const GridPoint cell = world->biomeCellAt(village.x, village.y);
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const Land land(world, cell.x + dx, cell.y + dy);
            // emplace keeps the first region found for a site kind and ignores later ones, so each
            // kind is tried at one place.
            for (const auto& [region, kind] : land.missionKinds)
                bySite.emplace(land.siteKind(region.first, region.second), region);
        }
    ASSERT_GE(bySite.size(), 3u);

    struct Threat {
        int32_t creatures;
        int32_t objects; // 0: none; −1: the mana machine
    };
    // Site kinds missing from this table, apart from 22 and 23, are expected to say only where
    // they are. The creature number must follow the first define_model. Of the objects number the
    // test uses only whether it is 0, which decides the closing sentence, so −1 counts as objects
    // to destroy.
    const std::map<int32_t, Threat> threats = {
        {2, {-99996, -1}}, {3, {-99997, 175}}, {4, {96, 178}},     {5, {17, 179}},
        {6, {37, 176}},    {7, {87, 180}},     {8, {53, 177}},     {18, {37, 0}},
        {19, {-99994, 0}}, {20, {-99995, 0}},  {21, {-99996, 0}},
    };
    int64_t id = 5000;
    for (const auto& [site, region] : bySite) {
        const GridPoint centre = world->placeCentreOfRegion(region.first, region.second);
        auto giver = character(++id, centre.x, centre.y);
        // This appearance flag makes an ordinary character speak as the quest giver of the place
        // it stands on, hence the position at the region's centre.
        giver->entity.appearance.flags |= 0x2000;
        const Tokens said = talkOf(*giver);
        ASSERT_GE(said.size(), 4u) << site;
        EXPECT_EQ(said[0], "define_location") << site;
        EXPECT_EQ(said[1], std::to_string(region.first)) << site;
        EXPECT_EQ(said[2], std::to_string(region.second)) << site;
        const auto threat = threats.find(site);
        if (site == 22 || site == 23) {
            EXPECT_TRUE(contains(said, site == 22 ? "the_location_is_full_of_insects"
                                                  : "the_location_is_full_of_plant_creatures"));
            EXPECT_EQ(said.back(), "you_must_defeat_them");
        } else if (threat == threats.end()) {
            // Four tokens are define_location, its two coordinates and one more word.
            EXPECT_EQ(said.size(), 4u) << "site kind " << site << " says only where it is";
        } else {
            EXPECT_TRUE(contains(said, "help")) << site;
            EXPECT_EQ(after(said, "define_model", 1), Tokens{std::to_string(threat->second.creatures)}) << site;
            EXPECT_EQ(said.back(), threat->second.objects == 0 ? "you_must_defeat_them"
                                                               : "you_must_destroy_the_objects")
                << site;
        }

        // Marked, or done today: thanks.
        giver->stateFlags() |= 0x100;
        EXPECT_EQ(talkOf(*giver).front(), "thank_you") << site;
    }
}

// Over many characters of one village: the mission topic is picked exactly
// when the counter says so, and what it says follows the mission and what
// the player knows of its place.
TEST_F(CharacterTalk, MissionTalkFollowsTheMissionAndThePlayersProgress)
{
    const GridPoint cell = world->biomeCellAt(village.x, village.y);
    const Land land(world, cell.x, cell.y);
    ASSERT_FALSE(land.missionRegions.empty());

    // The order matters, because id % 3 is cast to this type: 0 is unknown, 1 known and 2 cleared.
    enum class Progress { unknown, known, cleared };
    std::map<int32_t, int> kindsSeen;
    int spoken = 0;
    for (int64_t id = 1; id <= 1500; ++id) {
        // The counter's topic draws, read independently: the artifact topic
        // on the first (one in 8), the mission topic on the second (one in 4).
        const uint32_t c0 = TalkCounter::forCharacter(1, id).value;
        const bool artifactDrawn = xorshift32(c0) % 8u == 0;
        const bool missionDrawn = xorshift32(c0 + 1) % 4u == 0;
        if (artifactDrawn)
            continue; // the realm's artifact may speak instead
        // The seed is 13 · day + id with day 1, and unlike the counter's start it takes the id
        // without the remainder by 333,333.
        const RegionPair R = land.randomMissionRegion(13u + static_cast<uint32_t>(id));
        const int32_t kind = land.missionKind(R.first, R.second);
        const auto progress = static_cast<Progress>(id % 3);
        // A new record for each character drops the places marked for the one before, so the three
        // kinds of progress cannot mix.
        player->player = std::make_unique<PlayerRecord>();
        if (progress == Progress::known)
            player->player->revealedPlaces.insert({R.first, R.second});
        if (progress == Progress::cleared)
            player->player->missionPlacesA.insert({R.first, R.second});

        auto c = character(id, village.x + 3, village.y - 2);
        const Tokens said = talkOf(*c);
        const bool mission = said.size() >= 5 && said[0] == "new_page" && said[1] == "define_location";
        EXPECT_EQ(mission, missionDrawn) << id;
        if (!mission)
            continue;
        ++spoken;
        ++kindsSeen[kind];
        EXPECT_EQ(after(said, "define_location", 2), (Tokens{std::to_string(R.first), std::to_string(R.second)}));
        const GridPoint centre = world->placeCentreOfRegion(R.first, R.second);
        // The direction runs from the speaker to the place's centre. The speaker stands at +3, −2
        // from the village centre, so the expected offsets subtract 3 in x and add 2 in y.
        EXPECT_EQ(after(said, "define_direction", 2),
                  (Tokens{std::to_string(centre.x - village.x - 3), std::to_string(centre.y - village.y + 2)}));
        const Tokens marked = after(said, "mark_location", 2);
        // When mark_location is missing, after() returns an empty list, which never equals the two
        // coordinates, so marks is false.
        const bool marks = marked == Tokens{std::to_string(R.first), std::to_string(R.second)};

        // For missions 2 to 13 a cleared place is treated like a known one. Only an unknown place
        // is marked, and the mark closes the speech, so the last token is the region's y.
        if (kind >= 2 && kind <= 13) {
            if (progress == Progress::known || progress == Progress::cleared) {
                EXPECT_TRUE(contains(said, "havent_you_found_the_item_yet")
                            || contains(said, "i_wish_you_good_luck_finding_the_item"))
                    << id;
                EXPECT_FALSE(marks) << "a known place is not marked again";
            } else {
                EXPECT_TRUE(marks) << id;
                EXPECT_EQ(said.back(), std::to_string(R.second));
            }
        } else if (kind == 19) {
            EXPECT_TRUE(contains(said, progress == Progress::cleared ? "so_you_defeated_the_witch"
                                                                     : "you_must_defeat_her_to_break_the_curse"));
        } else if (kind == 20) {
            EXPECT_TRUE(contains(said, progress == Progress::cleared ? "so_you_destroyed_the_demon_portal"
                                                                     : "the_demons_are_possessing_the_residents_of_the_land"));
        } else if (kind == 1) {
            // No sentence is checked for a known place, hence the null pointer. Unlike the item
            // missions, a cleared gnome place is marked again; only the known one is not.
            const char* expected = progress == Progress::cleared ? "so_you_already_helped_the_gnome_in_location"
                                   : progress == Progress::known ? nullptr
                                                                 : "he_was_captured_by_creatures";
            if (expected) {
                EXPECT_TRUE(contains(said, expected)) << id;
            }
            EXPECT_EQ(marks, progress != Progress::known) << id;
        } else if (kind == 16) {
            EXPECT_TRUE(marks) << "the monster talk always marks its place";
            EXPECT_TRUE(contains(said, progress == Progress::cleared  ? "so_you_defeated_that_monster_in_the_location"
                                       : progress == Progress::known ? "i_wish_you_good_luck_finding_that_monster_in_the_location"
                                                                     : "a_monster_was_sighted_in_the_location"));
        }
    }
    // About 1500 · 7/8 · 1/4 = 328 characters should get here. The bound keeps the test from
    // passing with hardly any mission talk to check.
    EXPECT_GT(spoken, 100);
    EXPECT_GE(kindsSeen.size(), 2u);
}

TEST_F(CharacterTalk, AToolTheLandsMissionGivesIsRecognisedOnThePlayer)
{
    const GridPoint cell = world->biomeCellAt(village.x, village.y);
    const Land land(world, cell.x, cell.y);
    // The player's current land and the cell written on the tool below are both the mission's
    // land.
    player->entity.currentLand = {cell.x, cell.y};
    int checked = 0;
    for (int64_t id = 1; id <= 3000 && checked < 20; ++id) {
        const uint32_t c0 = TalkCounter::forCharacter(1, id).value;
        // Keeps only characters whose first draw misses the artifact topic and whose second hits
        // the mission topic.
        if (xorshift32(c0) % 8u == 0 || xorshift32(c0 + 1) % 4u != 0)
            continue;
        const RegionPair R = land.randomMissionRegion(13u + static_cast<uint32_t>(id));
        const int32_t kind = land.missionKind(R.first, R.second);
        if (kind < 6 || kind > 12)
            continue; // the tools (the books of 2 … 5 are in no bag here)
        // Indexed by mission kind minus 6, so the range check above must match the seven entries:
        // kind 8 gives subtype 18, and kind 12 gives subtype 8, the one that adds "spooky".
        const int32_t subtypes[] = {1, 2, 18, 3, 5, 7, 8};
        Item tool;
        tool.type = 24;
        tool.subtype = subtypes[kind - 6];
        tool.cellX = cell.x;
        tool.cellY = cell.y;
        // The bag is rebuilt for each character, so only the tool of the current mission is
        // carried and one left from an earlier pass cannot cause a match.
        player->inventory = Inventory();
        player->inventory.bags.resize(1);
        player->inventory.bags[0].resize(1);
        player->inventory.bags[0][0] = ItemStack{1, tool};
        auto c = character(id, village.x, village.y);
        const Tokens said = talkOf(*c);
        ASSERT_TRUE(contains(said, "oh_you_already_have_the_item")) << id;
        EXPECT_EQ(contains(said, "spooky"), tool.subtype == 8);
        EXPECT_FALSE(contains(said, "mark_location"));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(CharacterTalk, CharactersWhoseIdsDifferBy333333ChooseAlike)
{
    int compared = 0;
    for (int64_t id = 1; id <= 400; ++id) {
        const uint32_t c0 = TalkCounter::forCharacter(1, id).value;
        // About 400 · 7/8 · 3/4 = 262 ids pass this filter, which leaves some room above the bound
        // of 200 below.
        if (xorshift32(c0 + 1) % 4u == 0 || xorshift32(c0) % 8u == 0)
            continue; // the mission region follows the id itself
        auto a = character(id, village.x, village.y, static_cast<uint8_t>(id % 5));
        auto b = character(id + 333333, village.x, village.y, static_cast<uint8_t>(id % 5));
        Tokens wordsA, wordsB;
        // Numbers are left out of the comparison because tokens such as the one after define_mob
        // hold the character's own id, which differs between the two.
        for (const std::string& t : talkOf(*a))
            if (!isNumber(t))
                wordsA.push_back(t);
        for (const std::string& t : talkOf(*b))
            if (!isNumber(t))
                wordsB.push_back(t);
        EXPECT_EQ(wordsA, wordsB) << id;
        ++compared;
    }
    EXPECT_GT(compared, 200);

    // The next day the same character starts elsewhere.
    EXPECT_NE(TalkCounter::forCharacter(1, 17).value, TalkCounter::forCharacter(2, 17).value);
}

TEST_F(CharacterTalk, AdventurersPraiseOnlyWornEquipmentAndEndOnAGoodChoice)
{
    player->entity.classId = 3;
    bool praised = false;
    // The first pass leaves the player without equipment and any praise is a failure. The second
    // wears one item of type 4, the number expected after define_item. The pet is present in both,
    // so it alone must not draw praise.
    for (int pass = 0; pass < 2; ++pass) {
        const bool equipped = pass == 1;
        player->entity.equipment = {};
        if (equipped)
            player->entity.equipment[4].type = 4;
        player->entity.equipment[10].type = 20; // a pet is no equipment
        player->entity.equipment[10].subtype = 60;
        for (int64_t id = 1; id <= 600; ++id) {
            auto c = character(id, village.x, village.y, 3);
            const Tokens said = talkOf(*c);
            if (contains(said, "nice_equipment_item")) {
                EXPECT_TRUE(equipped) << id;
                praised = true;
                EXPECT_EQ(after(said, "define_item", 1), Tokens{"4"});
            }
            if (contains(said, "good_choice")) {
                EXPECT_EQ(said.back(), "good_choice") << id;
            }
            if (contains(said, "so_you_are_a_mage") && !contains(said, "good_choice")) {
                EXPECT_EQ(said.back(), "mages_are_the_strongest") << id;
            }
        }
    }
    // Without this the test would also pass if the praise were never spoken.
    EXPECT_TRUE(praised);
}

TEST_F(CharacterTalk, VillageTalkOnlyInsideTheVillage)
{
    int inside = 0;
    for (int64_t id = 1; id <= 600; ++id) {
        auto c = character(id, village.x, village.y);
        // Adds one for each speaker who uses the sentence, as a bool counts as 0 or 1.
        inside += contains(talkOf(*c), "im_in_this_zone_to_do_tasks");
        // Out where the village's influence is 0.5 or less.
        auto outskirts = character(id, village.x + 320, village.y);
        // Regions are 1024 blocks wide. The division rounds down, so block −1 falls in region −1;
        // plain integer division would put it in region 0.
        const RegionPair region{floorDivide(village.x, 1024), floorDivide(village.y, 1024)};
        const bool grouped = world->isRegionGrouped(region.first, region.second);
        const float d2 = world->placeDistanceSquared(village, village.x + 320, village.y);
        // Checks the premise of the next line: 320 blocks out, the influence really is no more
        // than 0.5. The character there has the same id and so the same draws as the one inside;
        // only the place can silence the sentence.
        ASSERT_LE(placeInfluence(PlaceKind::Village, grouped, d2), 0.5f);
        EXPECT_FALSE(contains(talkOf(*outskirts), "im_in_this_zone_to_do_tasks")) << id;
    }
    EXPECT_GT(inside, 0);
}

TEST_F(CharacterTalk, ReceptionistsAndInnkeepersMakeFixedOffers)
{
    player->entity.classId = 3;
    player->entity.specialization = 1;
    auto receptionist = character(9001, village.x, village.y, 155);
    // The player is class 3 with specialization 1, and the offer names class 3 with the other
    // specialization, 0.
    EXPECT_EQ(talkOf(*receptionist), (Tokens{"hello", "how_can_i_help_you", "define_specialization", "3", "0",
                                             "change_specialization?", "goodbye?"}));

    auto innkeeper = character(9002, village.x, village.y, 132);
    struct Case {
        float timeOfDay;
        int32_t money;
        Tokens rest;
    };
    const Tokens offer{"how_can_i_help_you", "rest_inn?", "goodbye?"};
    const Tokens poor{"you_dont_have_enough_gold_to_rest_here"};
    const Tokens daytime{"you_can_rest_here_between_six_and_six"};
    // Times are milliseconds of the day: 64,800,000 is 18:00 and 21,600,000 is 6:00. Both ends
    // count as night, but one second past six is daytime. A rest costs 10, so 10 is enough and 9
    // is not. At noon with no money the answer is about the hours, so the time is checked before
    // the gold.
    const Case cases[] = {{64800000.0f, 10, offer}, {64800000.0f, 9, poor},      {43200000.0f, 10, daytime},
                          {43200000.0f, 0, daytime}, {21600000.0f, 10, offer},   {21601000.0f, 10, daytime},
                          {0.0f, 11, offer}};
    for (const Case& c : cases) {
        world->worldState.timeOfDay = c.timeOfDay;
        player->inventory.money = c.money;
        Tokens expected{"define_number", "10", "hello", "new_page"};
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        EXPECT_EQ(talkOf(*innkeeper), expected) << c.timeOfDay << " " << c.money;
    }

    // Without a local player neither has anything to say; the script is
    // emptied all the same.
    world->localPlayer = nullptr;
    SpeechScript script;
    script.pushWord("left over");
    world->npcSpeech(script, *innkeeper);
    EXPECT_TRUE(script.tokens.empty());
    world->npcSpeech(script, *receptionist);
    EXPECT_TRUE(script.tokens.empty());
}

TEST_F(CharacterTalk, PetKindsBySeed)
{
    ASSERT_EQ(world->petKinds.size(), 46u);
    // Seed 0 stays 0 under xorshift32 and must give the first kind. The largest seed shows that
    // the remainder is taken unsigned; a signed one could turn into a negative index.
    for (uint32_t seed : {0u, 1u, 4866675u, 0xFFFFFFFFu})
        EXPECT_EQ(world->petKindBySeed(seed), world->petKinds[xorshift32(seed) % 46u]);
}

} // namespace
