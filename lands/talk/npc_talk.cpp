/*
 * Composes the speech script of one character. Land::composeNpcTalk finds the home region, gathers
 * land, world, player, output script and a counter made from day and character id into a
 * TalkContext, and offers that to four topics in a fixed order. A topic returns false before it
 * has added a token, or true once it has spoken; when all four pass, continueWithSmallTalk takes
 * over. The topics take their chances from the same counter, so an added or removed draw shifts
 * the choices after it. Tokens that define an item, creature or place go ahead of the phrases
 * about it.
 */
#include <cstdint>
#include <string>

#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "lands/creature_kind_pools.h"
#include "lands/land.h"
#include "lands/mission_sites.h"
#include "lands/talk/talk_context.h"
#include "speech/lore_texts.h"
#include "world/world.h"

// The topics a character picks before small talk: its own trouble, its
// place's task, an artifact of its realm and a mission of its land. Each
// topic that speaks ends the talk.
namespace zarn {
namespace {

// stateTalk tests this bit before anything else, so a character that carries it gives the alarm
// talk whatever its race or class.
constexpr uint16_t heldInPlaceFlag = 0x2;
// With this state bit placeTaskTalk gives thanks just as if the player had completed the region.
constexpr uint16_t markedFlag = 0x100;
// A bit of appearance.flags, not of the state flags that the two masks above are tested against.
constexpr uint32_t questGiverAppearance = 0x2000;
// Chooses artifactLegendTalk over artifactSeekerTalk. small_talk.cpp repeats the value as
// placeOwnerClassId, so the two must change together.
constexpr uint8_t placeOwnerClass = 138;
constexpr uint8_t arenaMasterClass = 161;

// Who overruns a place whose people ask for help: the creatures, and the
// objects to destroy where there are any (0: none, −1: the mana machine).
struct SiteThreat {
    // Compared with Land::siteKind of the home region. The search stops at the first match, so a
    // kind needs exactly one row; 22 and 23 have none because placeTaskTalk answers them with
    // phrases of their own before it searches.
    int32_t siteKind;
    int32_t creatures;
    int32_t objects;
};
// Site 5, for example, names creatures 17 and asks the player to destroy objects 179, while site
// 18 names creatures 37 and, having 0 objects, asks for their defeat.
constexpr SiteThreat siteThreats[] = {
    {2, -99996, -1},  {3, -99997, 175}, {4, 96, 178},     {5, 17, 179},    {6, 37, 176},
    {7, 87, 180},     {8, 53, 177},     {18, 37, 0},      {19, -99994, 0}, {20, -99995, 0},
    {21, -99996, 0},
};

// The tool subtype of an item mission of kind 2 … 13.
int32_t missionToolSubtype(int32_t kind)
{
    // The index is not checked, so kind must lie in 2 … 13: kind 2 reads the first entry, 14, kind
    // 8 reads 18 and kind 13 the last, 9. missionTalk tests this range before it calls
    // itemMissionTalk.
    constexpr int32_t subtypes[] = {14, 15, 16, 17, 1, 2, 18, 3, 5, 7, 8, 9};
    return subtypes[kind - 2];
}

// Works from the character's home, not from where it stands now. The grouped flag is handed back
// because later place lookups need it together with the rounded region.
RegionPair homeRegionOf(const World& world, const Creature& character, bool& grouped)
{
    const WorldPosition& home = character.homePosition();
    // A region is 1024 whole units wide. Flooring matters for negative homes: one at −1 unit
    // belongs to region −1, where plain division would give 0.
    const auto rx = static_cast<int32_t>(floorDivide64(home.x, fixedOne * 1024));
    const auto ry = static_cast<int32_t>(floorDivide64(home.y, fixedOne * 1024));
    grouped = world.isRegionGrouped(rx, ry);
    if (!grouped)
        return {rx, ry};
    // A two by two group goes by its even corner: 5 becomes 4 and −3 becomes −4. Land::siteKind
    // rounds the same way, so handing it this result changes nothing.
    return {floorDivide(rx, 2) * 2, floorDivide(ry, 2) * 2};
}

// 1 … 3: the character's own state speaks for it.
bool stateTalk(TalkContext& t, uint32_t firstCounter)
{
    const EntityData& e = t.character.entity;
    if (t.character.stateFlags() & heldInPlaceFlag) {
        npcAlarmTalk(t.counter, t.script);
        return true;
    }
    if (e.race == 257 || e.race == 258) {
        t.say("hello");
        return true;
    }
    if (e.classId != arenaMasterClass)
        return false;
    if (t.character.progress() == 255) {
        t.say("congratulations");
        // Mixes the counter's starting value instead of drawing, which leaves the shared counter
        // as it was.
        if (xorshift32(firstCounter) & 1u) {
            t.say("new_page");
            t.say("good_work");
        }
    } else {
        t.say("a_new_challenger_entered_the_arena");
    }
    return true;
}

// 4: a character who asks for help with its home place.
bool placeTaskTalk(TalkContext& t)
{
    const EntityData& e = t.character.entity;
    if (e.kind != creature_kind::kCharacter || !(e.appearance.flags & questGiverAppearance))
        return false;
    const RegionPair r = t.home;
    // The finished case returns ahead of the site lookup, so a character whose task is done names
    // no threat.
    if ((t.character.stateFlags() & markedFlag) || t.playerCompleted(r)) {
        t.say("thank_you");
        if (t.counter.coin()) {
            t.say("new_page");
            t.say("good_work");
        }
        t.sayIf(t.counter.coin(), "!love");
        return true;
    }
    t.sayLocation(r, t.world.placeKind(r.first, r.second, t.homeGrouped));
    // Where siteKind reaches its last step and no quest item is kept, it adds the day number to
    // its choice, so the same home can ask for help against something else tomorrow.
    const int32_t site = t.land.siteKind(r.first, r.second);
    if (site == 22 || site == 23) {
        npcAlarmTalk(t.counter, t.script);
        t.say("new_page");
        t.say(site == 22 ? "the_location_is_full_of_insects" : "the_location_is_full_of_plant_creatures");
        t.say("new_page");
        t.say("you_must_defeat_them");
        return true;
    }
    for (const SiteThreat& threat : siteThreats) {
        if (threat.siteKind != site)
            continue;
        npcAlarmTalk(t.counter, t.script);
        t.say("new_page");
        t.sayModel(threat.creatures);
        t.say("the_location_is_full_of_creatures");
        t.say("new_page");
        if (threat.objects == 0) {
            t.say("you_must_defeat_them");
        } else {
            // A negative entry has no fixed model; it is worked out from the region. Site 2 goes
            // this way, while site 3 uses its 175 as it stands.
            t.sayModel(threat.objects < 0 ? manaMachineKind(r.first, r.second) : threat.objects);
            t.say("you_must_destroy_the_objects");
        }
        break;
    }
    return true;
}

// 5: one in eight tell of an artifact of their realm.
bool artifactTalk(TalkContext& t)
{
    if (!t.counter.oneIn(8))
        return false;
    const int32_t realm = t.world.realmSeedOfRegion(t.home.first, t.home.second);
    // The counter's value is read without a draw, so the region and the text below follow from the
    // same number.
    const RegionPair region = t.land.randomRegionOfRealm(t.counter.value, realm);
    // Leaving before any token is added gives missionTalk its turn.
    if (region.first == Land::noRegion)
        return false;
    const Item& artifact = t.land.missionItem(region.first, region.second);
    // Without a player this is false, and the text is composed as for someone who lacks the
    // artifact.
    const bool held = t.player && t.player->hasItems(artifact, 1);
    const auto realmSeed = static_cast<uint32_t>(realm);
    const SpeechScript told = t.character.entity.classId == placeOwnerClass
                                  ? artifactLegendTalk(realmSeed, artifact, t.counter.value, held)
                                  : artifactSeekerTalk(realmSeed, artifact, t.counter.value, held);
    // The lore text arrives as a script of its own; appending its tokens keeps what the caller's
    // script already holds.
    t.script.tokens.insert(t.script.tokens.end(), told.tokens.begin(), told.tokens.end());
    return true;
}

// Adds a closing page for subtypes 1, 2, 3, 5, 7 and 18. Each case starts its own page, so a
// subtype without a remark leaves no empty one behind.
void toolRemark(TalkContext& t, int32_t subtype)
{
    TalkCounter& c = t.counter;
    switch (subtype) {
    case 1: {
        t.say("new_page");
        // Index 2 is a gap that is never spoken: that pick takes the branch with two tokens below.
        // The gap keeps the other picks in line with their phrases.
        static const char* const flying[] = {"how_does_it_feel_to_fly", "i_wish_i_could_fly", nullptr,
                                             "how_far_can_you_fly", "how_high_can_you_fly"};
        const uint32_t pick = c.draw() % 5u;
        if (pick == 2) {
            t.say("!sweat");
            t.say("arent_you_afraid_of_heights");
        } else {
            t.say(flying[pick]);
        }
        break;
    }
    case 2: {
        t.say("new_page");
        static const char* const sailing[] = {"i_wonder_whats_on_the_other_side_of_the_ocean",
                                              "i_wish_you_a_safe_journey", "id_love_to_sail_from_island_to_island",
                                              "my_relative_was_a_sailor"};
        t.say(sailing[c.draw() % 4u]);
        break;
    }
    case 3: {
        t.say("new_page");
        static const char* const riding[] = {"whats_your_favorite_pet_to_ride", "i_wish_i_could_ride",
                                             "i_would_ride_through_the_land", "how_fast_can_you_ride",
                                             "where_will_you_ride_next"};
        t.say(riding[c.draw() % 5u]);
        break;
    }
    case 5:
        t.say("new_page");
        t.say(c.coin() ? "it_has_a_nice_sound" : "it_looks_so_nice");
        break;
    case 7:
        t.say("new_page");
        t.say(c.coin() ? "it_has_a_nice_sound" : "i_wonder_if_the_bird_statues_have_to_do_with_it");
        break;
    case 18: {
        t.say("new_page");
        const uint32_t pick = c.draw() % 3u;
        if (pick == 2) {
            t.say("!sweat");
            t.say("arent_you_afraid_of_heights");
        } else {
            t.say(pick == 1 ? "be_careful_during_climbing" : "whats_the_tallest_mountain_that_you_climbed");
        }
        break;
    }
    default:
        break;
    }
}

// Kinds 2 … 13: a tool or book lies at the place.
void itemMissionTalk(TalkContext& t, const RegionPair& R, int32_t kind)
{
    TalkCounter& c = t.counter;
    const int32_t subtype = missionToolSubtype(kind);
    Item tool;
    tool.type = 24;
    tool.subtype = subtype;
    // Defined ahead of the branches because all of them speak of this item: the player has it,
    // knows the place, or hears of it now.
    t.say("define_item");
    t.script.pushItem(tool);

    // Possession is tested before knowledge of the place; the other way round, a player who
    // already holds the item could be asked why it has not been found.
    if (t.player && t.player->hasRegionItem(subtype)) {
        t.sayIf(c.coin(), "!alert");
        t.say("oh_you_already_have_the_item");
        t.say("new_page");
        if (subtype == 8) {
            t.say("new_page");
            t.say("spooky");
            t.say("!sweat");
            return;
        }
        t.say("nice");
        t.sayIf(c.coin(), "!love");
        // Subtypes 14 … 17 belong to kinds 2 … 5. The coin comes last in the test, so other tools
        // use up no draw here.
        if (subtype >= 14 && subtype <= 17 && c.coin()) {
            t.say("new_page");
            t.say("im_curious_what_you_will_craft_with_it");
        }
        if (c.coin())
            toolRemark(t, subtype);
        return;
    }

    if (t.playerKnows(R)) {
        if (c.coin()) {
            t.sayIf(c.coin(), "!question");
            t.say("havent_you_found_the_item_yet");
            t.say("new_page");
            switch (c.draw() % 3u) {
            case 1:
                t.sayIf(c.coin(), "!angry");
                t.say("what_a_shame");
                break;
            case 2:
                t.say("i_wish_you_good_luck_finding_it");
                t.sayIf(c.coin(), "!love");
                break;
            default:
                t.say("it_should_be_in_the_location");
                break;
            }
        } else {
            t.say("i_wish_you_good_luck_finding_the_item");
            t.sayIf(c.coin(), "!love");
        }
        return;
    }

    // From here on the player has neither the item nor knowledge of the place, so the character
    // greets first and then tells where the item is in one of five ways.
    npcGreetingTalk(t.character, c, t.script);
    t.say("new_page");
    t.say("define_mob");
    // define_mob takes two numbers in this order: a fresh draw, then a variant picked for the
    // speaker's race.
    t.script.pushNumber(static_cast<int32_t>(c.draw()));
    t.script.pushNumber(pickCreatureVariant(t.character.entity.race));
    switch (c.draw() % 5u) {
    case 1:
        t.sayIf(c.coin(), "!alert");
        t.say("i_saw_an_item_in_the_zone");
        if (c.coin()) {
            t.say("new_page");
            t.say("i_dont_need_it_and_left_it_there");
        }
        break;
    case 2:
        // The first coin decides whether there is a mark at all, the second which one.
        if (c.coin())
            t.say(c.coin() ? "!question" : "!alert");
        t.say("do_you_need_an_item");
        t.say("new_page");
        switch (c.draw() % 3u) {
        case 1:
            t.say("my_friend_found_one_in_the_location");
            break;
        case 2:
            t.say("there_are_rumors_about_an_item_in_the_location");
            break;
        default:
            t.say("i_found_one_in_the_location");
            break;
        }
        break;
    case 3:
        if (c.coin()) {
            t.sayIf(c.coin(), "!question");
            t.say("i_dont_know_if_its_true_but");
            t.say("new_page");
        }
        t.say(c.coin() ? "my_friend_found_an_item_in_the_location"
                       : "there_are_rumors_about_an_item_in_the_location");
        break;
    case 4:
        t.say("my_friend_is_an_adventurer");
        t.say("new_page");
        t.say("when_he_was_exploring_the_location_he_found_an_item");
        break;
    default:
        t.say(c.coin() ? "i_was_exploring_the_location" : "i_was_gathering_ingredients_in_the_location");
        t.say("new_page");
        t.sayIf(c.coin(), "!alert");
        t.say("i_saw_an_item");
        if (c.coin()) {
            t.say("new_page");
            t.say("i_dont_need_it_and_left_it_there");
        }
        break;
    }
    // Reached only by the telling branch, as the two branches above return before it.
    t.markLocation(R);
}

// missionTalk has already put the region R into the script as the location, so the first phrases
// can speak of it directly.
void witchTalk(TalkContext& t, const RegionPair& R)
{
    if (t.playerCleared(R)) {
        t.say("!alert");
        t.say("so_you_defeated_the_witch");
        t.say("new_page");
        t.say("nice");
        t.sayIf(t.counter.coin(), "!love");
        return;
    }
    t.say("a_witch_lives_in_location_direction_of_here");
    t.markLocation(R);
    // The petrified village: every land that gives a witch a hut names one.
    const RegionPair village = t.land.villageRegion;
    // Replaces the witch's place as the spoken location, so it must come after the line about
    // where she lives and before the one about the villagers.
    if (village.first != Land::noRegion)
        t.sayLocation(village, t.world.placeKindOfRegion(village.first, village.second));
    t.say("she_has_petrified_the_villagers_of_the_location");
    t.say("!sweat");
    t.say("you_must_defeat_her_to_break_the_curse");
}

// The land is defined after the sighting and before the phrase about its residents, which needs
// it; the portal's own location was set by missionTalk.
void demonPortalTalk(TalkContext& t, const RegionPair& R)
{
    if (t.playerCleared(R)) {
        t.say("!alert");
        t.say("so_you_destroyed_the_demon_portal");
        t.say("new_page");
        t.say("nice");
        t.sayIf(t.counter.coin(), "!love");
        return;
    }
    t.say("a_demon_portal_was_seen_in_location_direction_of_here");
    t.say("define_land");
    // The land is given by its biome and the hash of its cell, the same pair that small talk
    // passes to realmHistoryTalk.
    t.script.pushNumber(static_cast<int32_t>(t.world.biomeKind(t.land.cellX, t.land.cellY)));
    t.script.pushNumber(static_cast<int32_t>(positionHash(t.land.cellX, t.land.cellY)));
    t.markLocation(R);
    t.say("the_demons_are_possessing_the_residents_of_the_land");
    t.say("!sweat");
}

// Land::siteKind picks a gnome's site from 9 … 16, so of these only 9 falls through to the
// default.
int32_t gnomeCaptor(int32_t siteKind)
{
    switch (siteKind) {
    case 11: return 45;  // Witch
    case 12: return 17;  // Skeleton
    case 13: return 269; // Monstrosity
    case 15: return 227; // DarkCultistMale
    case 16: return 226; // DemonMarauder
    case 10:
    case 14: return 46;  // Ogre
    default: return -99993; // Bandit
    }
}

// Cleared is tested before known, so a finished rescue gets praise and not a wish of good luck.
// The location is marked for a cleared and for a newly told region, but not for one that is merely
// known.
void gnomeTalk(TalkContext& t, const RegionPair& R)
{
    TalkCounter& c = t.counter;
    if (t.playerCleared(R)) {
        t.say("so_you_already_helped_the_gnome_in_location");
        t.say("new_page");
        t.say("nice");
        t.sayIf(c.coin(), "!love");
        t.markLocation(R);
        return;
    }
    if (t.playerKnows(R)) {
        if (c.coin()) {
            t.sayIf(c.coin(), "!question");
            t.say("havent_you_found_the_gnome_yet");
            t.say("new_page");
            t.say("he_should_be_in_the_location");
        } else {
            t.say("i_wish_you_good_luck_rescuing_the_gnome_in_the_location");
            t.sayIf(c.coin(), "!love");
        }
        return;
    }
    npcGreetingTalk(t.character, c, t.script);
    t.say("new_page");
    if (c.coin()) {
        t.say("a_supplier_gnome_went_missing_in_the_location");
    } else {
        t.say(c.coin() ? "i_was_exploring_the_location" : "i_was_gathering_ingredients_in_the_location");
        t.say("new_page");
        t.sayIf(c.coin(), "!alert");
        t.say("i_heard_a_gnome_screaming");
    }
    t.say("new_page");
    // siteKind leaves the day out for gnome missions, so the named captors match the site and stay
    // the same. An old hut, for example, gives site 11 and so model 45.
    t.sayModel(gnomeCaptor(t.land.siteKind(R.first, R.second)));
    t.say("he_was_captured_by_creatures");
    // Four equal outcomes of which two are silent, so about half the time no mark follows.
    switch (c.draw() & 3u) {
    case 1: t.say("!sweat"); break;
    case 0: t.say("!angry"); break;
    default: break;
    }
    if (c.coin()) {
        t.say("new_page");
        t.say("i_hope_someone_is_going_to_help_him");
    }
    t.markLocation(R);
}

// The monster is defined before the branches because each of them refers to it. Unlike the item
// talk, this one marks the location in every case.
void monsterTalk(TalkContext& t, const RegionPair& R, PlaceKind place)
{
    TalkCounter& c = t.counter;
    t.sayModel(monsterKind(R.first, R.second, place));
    if (t.playerCleared(R)) {
        switch (c.draw() & 3u) {
        case 1: t.say("!question"); break;
        case 0: t.say("!alert"); break;
        default: break;
        }
        t.say("so_you_defeated_that_monster_in_the_location");
        t.say("new_page");
        t.say("nice");
        t.sayIf(c.coin(), "!love");
    } else if (t.playerKnows(R)) {
        t.say("i_wish_you_good_luck_finding_that_monster_in_the_location");
        switch (c.draw() & 3u) {
        case 1: t.say("!sweat"); break;
        case 0: t.say("!love"); break;
        default: break;
        }
    } else {
        npcGreetingTalk(t.character, c, t.script);
        switch (c.draw() & 3u) {
        case 1: t.say("!sweat"); break;
        case 0: t.say("!alert"); break;
        default: break;
        }
        t.say("a_monster_was_sighted_in_the_location");
    }
    t.markLocation(R);
}

// 6: one in four point the player to a mission of the land.
bool missionTalk(TalkContext& t)
{
    if (!t.counter.oneIn(4))
        return false;
    const auto day = static_cast<uint32_t>(t.world.worldState.dayCount.value());
    // The region is chosen by day and character, not by the counter, so draws made earlier do not
    // affect it. Day 10 with id 5 gives 135. The unsigned sum may wrap without harm.
    const RegionPair R = t.land.randomMissionRegion(13u * day + static_cast<uint32_t>(t.character.id));
    if (R.first == Land::noRegion)
        return false;
    const PlaceKind pk = t.world.placeKindOfRegion(R.first, R.second);
    const GridPoint centre = t.world.placeCentreOfRegion(R.first, R.second);
    const WorldPosition& at = t.character.entity.position;
    t.say("new_page");
    t.sayLocation(R, pk);
    t.say("define_direction");
    // Widening to 64 bits before the multiplication keeps far centres from overflowing. The result
    // is the way from the speaker to the place in whole units: from 420.5 to a centre at 500 it is
    // 79, and a negative number points the other way.
    t.script.pushNumber(static_cast<int32_t>((int64_t{centre.x} * fixedOne - at.x) / fixedOne));
    t.script.pushNumber(static_cast<int32_t>((int64_t{centre.y} * fixedOne - at.y) / fixedOne));

    const int32_t kind = t.land.missionKind(R.first, R.second);
    // The range also protects the table in missionToolSubtype, whose last entry belongs to kind
    // 13.
    if (kind >= 2 && kind <= 13)
        itemMissionTalk(t, R, kind);
    else if (kind == 19)
        witchTalk(t, R);
    else if (kind == 20)
        demonPortalTalk(t, R);
    else if (kind == 1)
        gnomeTalk(t, R);
    else if (kind == 16)
        monsterTalk(t, R, pk);
    return true;
}

} // namespace

void Land::composeNpcTalk(SpeechScript& script, const Creature& character) const
{
    if (!world)
        return; // a land without its world knows nothing of its people
    bool grouped = false;
    const RegionPair home = homeRegionOf(*world, character, grouped);
    TalkCounter counter = TalkCounter::forCharacter(world->worldState.dayCount.value(), character.id);
    // Kept before any topic draws, for the arena master's choice in stateTalk.
    const uint32_t firstCounter = counter.value;
    TalkContext talk{*this, *world, character, world->localPlayer, counter, script, home, grouped};

    // The order is the priority. State and place task depend on no chance, so a character with a
    // task speaks of it each time; the artifact and mission topics must first win their draw.
    // Evaluation stops at the first topic that spoke.
    if (stateTalk(talk, firstCounter) || placeTaskTalk(talk) || artifactTalk(talk) || missionTalk(talk))
        return;
    continueWithSmallTalk(talk);
}

} // namespace zarn
