/*
 * Writes the script of one history, as a character's talk or as a book text. Facts such as the
 * ruler, the founding year and the capital's fate are hashed from the realm seed, while a second
 * seed feeds a LoreDraws counter that picks among the sentences. A HistoryWriter pushes the
 * tokens; definitions and tags must come before the sentence that uses them, because the runner
 * applies tokens in order. The order of draws is part of the result: one more draw changes the
 * later choices, and so the text a given seed yields.
 */
#include "speech/creature_names.h"
#include "speech/lore_texts.h"
#include "speech/realm_attributes.h"

#include "core/random/position_hash.h"

namespace zarn {
namespace {

bool odd(uint32_t v) { return (v & 1u) != 0; }

// The token groups a history is written from. Everything here follows from
// the realm seed, so one realm's histories agree wherever they are read.
class HistoryWriter {
public:
    // Keeps a reference to the script, which must outlive the writer; realm is the same 32 bits as
    // s, signed for the realm attribute functions.
    HistoryWriter(SpeechScript& script, uint32_t realmSeed)
        : out(script), s(realmSeed), realm(static_cast<int32_t>(realmSeed))
    {
    }

    HistoryWriter& text(std::string token)
    {
        out.pushText(std::move(token));
        return *this;
    }

    // The ruler as the text's first person.
    HistoryWriter& ruler()
    {
        // The runner reads the seed first and the kind second. Both follow from the realm seed, so
        // a second call pushes the same ruler again.
        out.pushText("define_mob")
            .pushNumber(static_cast<int32_t>(xorshift32(s + 33092u)))
            .pushNumber(realmRulerKind(realm));
        return *this;
    }
    HistoryWriter& enemyFaction()
    {
        out.pushText("define_faction").pushNumber(realmCampFaction(realm));
        return *this;
    }
    // A land the realm's own seed names.
    HistoryWriter& realmLand()
    {
        // The remainder gives a land kind from 0 to 13; the second number is the land's own seed,
        // hashed with another offset.
        out.pushText("define_land")
            .pushNumber(static_cast<int32_t>(xorshift32(s + 5322u) % 14u))
            .pushNumber(static_cast<int32_t>(xorshift32(s + 98712u)));
        return *this;
    }
    HistoryWriter& land(int32_t kind, uint32_t seed)
    {
        out.pushText("define_land").pushNumber(kind).pushNumber(static_cast<int32_t>(seed));
        return *this;
    }
    HistoryWriter& trait()
    {
        // Hostile realms pick from the bad traits and the others from the good ones; the fixed
        // offset gives the ruler the same trait in every text.
        out.pushText(realmIsHostile(realm) ? randomBadTraitTag(s + 7726u) : randomGoodTraitTag(s + 7726u));
        return *this;
    }
    HistoryWriter& emotion()
    {
        // These are markers, not sentences: the runner puts them on a page of their own.
        out.pushText(realmIsHostile(realm) ? "!sweat" : "!love");
        return *this;
    }
    HistoryWriter& foundingYear()
    {
        out.pushText("define_number").pushNumber(realmFoundingYear(realm));
        return *this;
    }
    HistoryWriter& magic()
    {
        out.pushText(randomMagicTag(s));
        return *this;
    }
    bool exists() const { return realmFlagBit(realm) == 1; }

    SpeechScript& out;
    uint32_t s;
    int32_t realm;
};

void beginHistory(SpeechScript& script, uint32_t s)
{
    const int32_t realm = static_cast<int32_t>(s);
    script.pushText("define_realm").pushNumber(realmFactionKind(realm)).pushNumber(realm);
}

// A capital met the fate of the seed's own remainder: the same in every text.
constexpr const char* capitalFates[8] = {
    "the_capital_of_the_realm_was_destroyed_during_a_war_against_the_faction",
    "the_capital_of_the_realm_sunk_in_the_ocean",
    "the_capital_of_the_realm_was_destroyed_by_a_meteor",
    "the_capital_of_the_realm_was_destroyed_by_an_earthquake",
    "the_capital_of_the_realm_was_destroyed_by_a_volcanic_eruption",
    "the_capital_of_the_realm_was_destroyed_by_a_titan",
    "the_capital_of_the_realm_was_destroyed_by_a_megasaurian",
    "the_capital_of_the_realm_was_destroyed_by_a_demon",
};

// Takes no LoreDraws: both switches hash the realm seed, so a realm has just one version of this
// story. Remainder 0 goes to the default branch.
void founderYouth(HistoryWriter& w)
{
    w.ruler().text(randomHomeTag(w.s)).text("npc_lived_in_a_location").text("new_page");
    switch (xorshift32(w.s + 8971u) % 3u) {
    case 1: w.realmLand().text("later_he_moved_to_the_land"); break;
    case 2: w.realmLand().text("one_day_he_explored_the_land"); break;
    default: w.enemyFaction().realmLand().text("during_the_faction_war_he_had_to_flee_to_the_land"); break;
    }
    switch (xorshift32(w.s + 1233u) % 5u) {
    case 1: w.text("there_he_explored_ancient_ruins_and_dungeons"); break;
    case 2: w.magic().text("there_he_learned_about_realm_magic"); break;
    case 3: w.text("after_some_years_he_founded_the_realm"); break;
    case 4: w.text("there_are_many_legends_about_his_adventures"); break;
    default: w.enemyFaction().text("there_he_fought_against_the_faction"); break;
    }
}

void founderMagic(HistoryWriter& w, LoreDraws& c, int32_t landKind, uint32_t landSeed)
{
    // Ruler, land, source and magic are fixed by the realm; the draw decides only what came of the
    // magic. Case 4 defines the caller's land over the realm's before its sentence.
    w.ruler().realmLand().text(randomLoreSourceTag(w.s)).magic();
    switch (c.draw() % 6u) {
    case 1: w.text("npc_used_his_realm_magic_skills_to_explore_dangerous_dungeons"); break;
    case 2: w.enemyFaction().text("npc_used_his_realm_magic_skills_to_fight_the_faction"); break;
    case 3: w.text("using_realm_magic_npc_was_able_to_increase_his_power"); break;
    case 4: w.land(landKind, landSeed).text("npc_used_his_realm_magic_skills_to_explore_the_land"); break;
    case 5: w.text("npc_spent_a_lot_of_time_exploring_the_land"); break;
    default: w.text("during_his_time_in_land_npc_discovered_wisdom"); break;
    }
}

void thePeople(HistoryWriter& w, LoreDraws& c)
{
    if (!odd(c.draw())) {
        w.magic().text(w.exists() ? "some_residents_use_realm_magic" : "some_residents_used_realm_magic");
        return;
    }
    // A realm that still exists settles the test before the peek. For a perished one an odd peek
    // praises the ruler and an even one goes on to how the residents felt. A peek is enough, as no
    // later choice follows.
    if (w.exists() || odd(c.peek())) {
        w.ruler().text("praise_the_ruler");
        return;
    }
    w.ruler().text(realmIsHostile(w.realm) ? "the_residents_feared_their_ruler" : "the_residents_loved_their_ruler");
    // The tag goes between the two sentences because it colours only what comes after it.
    // Hostility steers both the feeling and the trait, so a feared ruler gets a bad one.
    w.trait().text("he_was_known_for_his_trait");
}

void theCapital(HistoryWriter& w, LoreDraws& c)
{
    // Name and faction are defined before the draw so that each branch can use them. The name is
    // built from the realm seed, not from the text's seed.
    w.text("define_name").text(syllableName(w.s)).enemyFaction();
    switch (c.draw() % 4u) {
    case 1: w.text("the_capital_of_the_realm_was_called"); break;
    case 2:
        w.text("archeologists_are_looking_for_the_ruins_of_the_capital_of_the_realm");
        if (c.counter != 0)
            w.text("new_page").text("until_now_their_efforts_were_useless");
        break;
    case 3:
        // The capital is 0 to 100 years younger than the realm: a founding year of 1200 and a
        // remainder of 37 give 1237. The number must directly follow define_number, which reads
        // its argument from the next token.
        w.text("define_number")
            .out.pushNumber(static_cast<int32_t>(xorshift32(w.s + 50005u) % 101u) + realmFoundingYear(w.realm));
        w.text("the_capital_of_the_realm_was_built_in_year");
        break;
    // A realm seed of 21 leaves 5, the titan.
    default: w.text(capitalFates[w.s % 8u]); break;
    }
}

void theLand(HistoryWriter& w, LoreDraws& c, int32_t landKind, uint32_t landSeed)
{
    w.land(landKind, landSeed).foundingYear();
    switch (c.draw() % 3u) {
    case 1: w.text("the_land_was_populated_by_residents_in_year"); break;
    case 2:
        w.enemyFaction().text("long_ago_there_was_a_war_in_the_land_between_the_realm_and_the_faction");
        break;
    default:
        w.text(w.exists() ? "the_land_is_inhabited_by_residents_since_year" : "the_land_was_inhabited_by_residents");
        break;
    }
}

void theRulersSeat(HistoryWriter& w)
{
    // Nothing is drawn here: the realm seed fixes building and terrain, and whether the realm
    // still exists decides between a home and a grave.
    w.ruler().text(randomBuildingTag(w.s)).text(randomTerrainTag(w.s));
    w.text(w.exists() ? "the_ruler_lives_in" : "the_ruler_was_buried_in");
}

void theRealm(HistoryWriter& w, LoreDraws& c)
{
    if (w.exists()) {
        if (odd(c.draw())) {
            w.ruler().text("the_realm_is_ruled_by");
        } else {
            w.foundingYear().text("the_realm_exists_since_the_year");
            if (odd(c.draw()))
                w.text("new_page").ruler().text("it_is_ruled_by");
        }
        if (odd(c.peek()))
            w.magic().text("he_is_a_master_of_realm_magic");
        return;
    }
    if (!odd(c.draw())) {
        // Defined ahead of the page break because bindings last across pages, so the sentences
        // about the ruler on the next page can still use them.
        w.ruler();
        if (odd(c.draw()))
            w.foundingYear().text("in_the_year_there_was_a_realm");
        else
            w.text("once_there_was_a_realm");
        w.text("new_page");
        if (odd(c.draw())) {
            w.text("the_realm_was_ruled_by");
            return;
        }
        w.text("the_residents_had_a_ruler");
        switch (c.peek() % 3u) {
        case 1:
            w.trait().text("he_was_known_for_his_trait");
            w.magic().text("he_was_a_master_of_realm_magic");
            break;
        case 2: w.magic().text("he_was_a_master_of_realm_magic"); break;
        default: w.ruler().text("his_name_was"); break;
        }
        return;
    }
    w.ruler();
    if (odd(c.draw()))
        w.foundingYear().text("in_the_year_there_was_a_named_ruler");
    else
        w.text("once_there_was_a_a_named_ruler");
    switch (c.peek() % 3u) {
    case 1: w.trait().text("he_was_known_for_his_trait"); break;
    case 2: w.magic().text("he_was_a_master_of_realm_magic"); break;
    default: w.text("he_founded_the_realm"); break;
    }
}

// The ruler's fame, and what made it, in the present or the past tense.
void rulersFame(HistoryWriter& w, LoreDraws& c, bool present)
{
    w.text(present ? "their_ruler_is_famous" : "their_ruler_was_famous");
    // An even draw ends the text here. Otherwise a second draw picks the magic when odd and the
    // trait when even, and only the trait can be followed by an emotion marker.
    if (!odd(c.draw()))
        return;
    w.text("new_page");
    if (odd(c.draw())) {
        w.magic().text(present ? "he_is_a_master_of_realm_magic" : "he_was_a_master_of_realm_magic");
        return;
    }
    w.trait().text(present ? "he_is_known_for_his_trait" : "he_was_known_for_his_trait");
    if (odd(c.peek()))
        w.emotion();
}

} // namespace

SpeechScript realmHistoryTalk(uint32_t s, uint32_t seed, int32_t landKind, uint32_t landSeed)
{
    SpeechScript script;
    beginHistory(script, s);
    HistoryWriter w(script, s);
    // Land, year, title and ruler are bound before the first sentence, so the branches below can
    // use them without defining them again.
    w.land(landKind, landSeed).foundingYear();
    script.pushText("define_ruler").pushNumber(realmRulerTitle(w.realm));
    w.ruler();
    LoreDraws c(seed);
    if (odd(c.draw()))
        w.text("history_time").text("new_page");

    if (w.exists()) {
        if (odd(c.draw())) {
            w.text("have_you_heard_about_the_realm").text("new_page");
            switch (c.draw() % 4u) {
            case 1: w.text("there_are_legends_about_realm_artifacts"); break;
            case 2: w.text("you_can_find_realm_ruins_everywhere"); break;
            case 3:
                // The peek that follows is the value that chose the people's sex.
                script.pushText("define_model").pushNumber(realmPeopleKind(w.realm, static_cast<int32_t>(c.counter)));
                w.text(odd(c.peek()) ? "the_residents_are_a_realm_of_creatures" : "its_a_nation_of_creatures");
                break;
            default:
                w.text("there_are_still_some_residents_in_the_land");
                if (odd(c.peek()))
                    w.text("new_page").text("did_you_meet_any");
                break;
            }
            return script;
        }
        if (odd(c.draw())) {
            w.text("there_are_still_some_residents_in_the_land");
            if (odd(c.draw()))
                w.text("new_page").text("did_you_meet_any");
        } else {
            w.text("did_you_meet_any_residents");
        }
        w.text("new_page");
        switch (c.draw() % 3u) {
        case 1: w.text("there_are_legends_about_realm_artifacts"); break;
        case 2: w.text("you_can_find_realm_ruins_everywhere"); break;
        default: rulersFame(w, c, true); break;
        }
        return script;
    }

    // For a perished realm two odd draws ask whether it is known, odd then even tells of a lost
    // civilisation, and an even first draw recalls the residents and their ruler in the past
    // tense.
    if (odd(c.draw())) {
        if (odd(c.draw())) {
            w.text("have_you_heard_about_the_realm").text("new_page");
            w.text(odd(c.peek()) ? "there_are_legends_about_realm_artifacts"
                                 : "you_can_still_find_realm_ruins_everywhere");
        } else {
            w.text("there_is_a_perished_civilization").text("new_page");
            w.text("you_can_still_find_realm_ruins_everywhere");
        }
        return script;
    }
    w.text("many_years_ago_the_land_was_full_of_residents").text("new_page");
    rulersFame(w, c, false);
    return script;
}

SpeechScript realmHistoryText(uint32_t s, uint32_t seed, int32_t landKind, uint32_t landSeed)
{
    SpeechScript script;
    beginHistory(script, s);
    HistoryWriter w(script, s);
    script.pushText("define_ruler").pushNumber(realmRulerTitle(w.realm));
    LoreDraws c(seed);
    // The first draw picks the topic: a value of 10 leaves 3, the people, and a multiple of 7
    // leaves 0, the realm itself. The counter has moved by then, so a topic that draws again works
    // from the next value.
    switch (c.draw() % 7u) {
    case 1: founderYouth(w); break;
    case 2: founderMagic(w, c, landKind, landSeed); break;
    case 3: thePeople(w, c); break;
    case 4: theCapital(w, c); break;
    case 5: theLand(w, c, landKind, landSeed); break;
    case 6: theRulersSeat(w); break;
    default: theRealm(w, c); break;
    }
    return script;
}

} // namespace zarn
