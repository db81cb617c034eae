/*
 * Composes short texts as SpeechScript values: words that define things, such as a realm or an
 * item, followed by the keys of the sentences that speak of them. The choices come from hashing a
 * seed, so the same arguments lead through the same branches each time. LoreDraws supplies a run
 * of such hashes from a rising counter, which makes the number and order of draws part of the
 * result. The tag and kind pickers hash a value they are given and leave that counter alone.
 */
#include "speech/lore_texts.h"

#include "core/random/position_hash.h"
#include "speech/realm_attributes.h"

#include <array>
#include <span>
#include <string_view>

namespace zarn {
namespace {

// Hashes value plus offset, so pickers with different offsets draw separately from one value.
// Magic and building tags share 234234, so for one realm seed both reduce the same hash: 20 would
// give entry 5 of 15 and entry 9 of 11.
template <size_t N>
std::string pickTag(const std::array<std::string_view, N>& tags, uint32_t value, uint32_t offset)
{
    return std::string(tags[xorshift32(value + offset) % N]);
}

// The count is written out by hand here and below; set above the number of entries, it would let
// empty tags into the draw.
constexpr std::array<std::string_view, 9> badTraitTags = {
    "#brutality", "#cruelty", "#harshness", "#relentlessness", "#unmercifulness",
    "#ruthlessness", "#badmood", "#badness", "#viciousness"};
constexpr std::array<std::string_view, 10> goodTraitTags = {
    "#kindness", "#friendliness", "#goodness", "#gentleness", "#honesty",
    "#pureness", "#loyalty", "#fairness", "#generosity", "#happyness"};
constexpr std::array<std::string_view, 9> homeTags = {
    "#island", "#village", "#ocean", "#mountains", "#snowlands", "#deadlands", "#farm", "#city", "#palace"};
constexpr std::array<std::string_view, 15> magicTags = {
    "#rune_magic", "#blood_magic", "#gem_magic", "#dark_magic", "#black_magic",
    "#unholy_magic", "#holy_magic", "#divine_magic", "#life_magic", "#death_magic",
    "#mana_transformation", "#matter_transformation", "#mana_infusion", "#particle_fusion",
    "#advanced_alchemy"};
constexpr std::array<std::string_view, 7> terrainTags = {
    "#island", "#mountains", "#ocean", "#snowlands", "#deadlands", "#forest", "#desert"};
constexpr std::array<std::string_view, 11> buildingTags = {
    "#temple", "#pyramid", "#palace", "#grotto", "#cave", "#citadel",
    "#castle", "#cathedral", "#fortress", "#tower", "#volcano"};
constexpr std::array<std::string_view, 21> loreSourceTags = {
    "#ancient_inscription", "#old_inscription", "#magic_inscription", "#stone_tablet",
    "#inscribed_tablet", "#ancient_scroll", "#old_scroll", "#magic_scroll", "#ancient_book",
    "#magic_book", "#old_book", "#witch", "#wise_man", "#wise_woman", "#sorcerer",
    "#sorceress", "#wizard", "#ghost", "#spirit", "#djinn", "#demon"};

// Repeats are separate entries: they weigh the draw.
constexpr std::array<int32_t, 47> killerKinds = {
    96, 17, 165, 41, 269, 230, 173, 166, 276, 269, 97, 40, 94, 226, 85, 73,
    229, 110, 225, 226, 226, 45, 43, 167, 108, 109, 114, 116, 115, 119, 262, 117,
    118, 111, 112, 81, 102, 105, 295, 293, 104, 69, 70, 71, 72, -99992, -99993};
constexpr std::array<int32_t, 11> poisonerKinds = {
    230, 97, 45, 167, 43, 53, -99997, -99993, -99992, -99995, -99994};

void defineRealm(SpeechScript& script, uint32_t s)
{
    const int32_t seed = static_cast<int32_t>(s);
    script.pushText("define_realm").pushNumber(realmFactionKind(seed)).pushNumber(seed);
}

void defineArtifact(SpeechScript& script, uint32_t s, const Item& artifact)
{
    defineRealm(script, s);
    script.pushText("define_item").pushItem(artifact);
}

// Wraps to negative from 2^31 up: 4294967295 becomes −1.
int32_t asNumber(uint32_t v) { return static_cast<int32_t>(v); }

} // namespace

// Hashes the counter, then moves it on, so draw n from a start value s is the hash of s + n,
// counting from 0.
uint32_t LoreDraws::draw() { return xorshift32(counter++); }

// The next draw returns this same value, so a peek followed by a draw is one choice, not two.
uint32_t LoreDraws::peek() const { return xorshift32(counter); }

std::string randomBadTraitTag(uint32_t value) { return pickTag(badTraitTags, value, 5134u); }
std::string randomGoodTraitTag(uint32_t value) { return pickTag(goodTraitTags, value, 8371u); }
std::string randomHomeTag(uint32_t value) { return pickTag(homeTags, value, 13134u); }
std::string randomMagicTag(uint32_t realmSeed) { return pickTag(magicTags, realmSeed, 234234u); }
std::string randomTerrainTag(uint32_t realmSeed) { return pickTag(terrainTags, realmSeed, 5454u); }
std::string randomBuildingTag(uint32_t realmSeed) { return pickTag(buildingTags, realmSeed, 234234u); }
std::string randomLoreSourceTag(uint32_t value) { return pickTag(loreSourceTags, value, 77873u); }

// Kind 226 stands three times in the list and 269 twice, so they take 3 and 2 of the 47 places.
int32_t randomKillerKind(uint32_t value) { return killerKinds[xorshift32(value) % killerKinds.size()]; }
int32_t randomPoisonerKind(uint32_t value) { return poisonerKinds[xorshift32(value) % poisonerKinds.size()]; }

// Uses seed for the opening, seed + 1 for the marker, seed + 2 for the mood and seed + 3, by peek,
// for the closing marker. When the player lacks the artifact only the first is drawn.
SpeechScript artifactSeekerTalk(uint32_t s, const Item& artifact, uint32_t seed, bool playerHoldsIt)
{
    SpeechScript script;
    defineArtifact(script, s, artifact);
    LoreDraws c(seed);
    switch (c.draw() % 3u) {
    case 1: script.pushText("im_looking_for_an_artifact"); break;
    case 2: script.pushText("there_is_a_mighty_artifact"); break;
    default: script.pushText("there_is_a_legend_about_an_artifact"); break;
    }
    if (!playerHoldsIt) {
        script.pushText("!question").pushText("i_wonder_where_it_could_be");
        return script;
    }
    script.pushText((c.draw() & 1u) != 0 ? "!alert" : "!question");
    script.pushText("you_found_the_artifact").pushText("new_page");
    if ((c.draw() & 1u) != 0) {
        script.pushText("nice");
        if ((c.peek() & 1u) != 0)
            script.pushText("!love");
    } else {
        script.pushText("im_jealous");
        if ((c.peek() & 1u) != 0)
            script.pushText("!angry");
    }
    return script;
}

SpeechScript artifactLegendTalk(uint32_t s, const Item& artifact, uint32_t seed, bool playerHoldsIt)
{
    SpeechScript script;
    defineArtifact(script, s, artifact);
    LoreDraws c(seed);
    script.pushText((c.draw() & 1u) != 0 ? "there_is_a_mighty_artifact" : "there_is_a_legend_about_an_artifact");
    const bool f = (c.peek() & 1u) != 0;
    if (playerHoldsIt) {
        // Without this draw the !love choice below would hash the same value as f, and would then
        // appear just when !alert does.
        c.draw(); // the marker's value, taken
        script.pushText(f ? "!alert" : "!question");
        script.pushText("you_found_the_artifact").pushText("new_page").pushText("nice");
        if ((c.draw() & 1u) != 0)
            script.pushText("!love");
    } else if (f) {
        script.pushText("!question").pushText("i_wonder_if_it_really_exists");
    } else {
        script.pushText("are_you_looking_for_it");
    }
    return script;
}

SpeechScript artifactLegendText(uint32_t s, const Item& artifact, int32_t regionX, int32_t regionY,
                                int32_t place, uint32_t seed)
{
    SpeechScript script;
    defineArtifact(script, s, artifact);
    LoreDraws c(seed);
    switch (c.draw() % 3u) {
    case 1: script.pushText("the_item_was_a_mighty_artifact"); break;
    case 2: script.pushText("there_is_a_mighty_artifact"); break;
    default: script.pushText("there_is_a_legend_about_an_artifact"); break;
    }
    script.pushText("define_location").pushNumber(regionX).pushNumber(regionY).pushNumber(place);
    // Place kinds from 40 on lie underground.
    script.pushText(place < 40 ? "it_is_said_to_be_located_in_the_location"
                               : "it_is_said_to_be_located_in_the_dungeon");
    script.pushText("mark_location").pushNumber(regionX).pushNumber(regionY);
    return script;
}

// Hashes a for the mob's number, a + 2 for the life span and a + 3 for the heading. The birth year
// takes one more draw, only under the third heading, so the cause uses a + 4 or a + 5.
SpeechScript gravestoneText(uint32_t s, uint32_t a)
{
    const int32_t realm = static_cast<int32_t>(s);
    SpeechScript script;
    defineRealm(script, s);
    script.pushText("define_mob").pushNumber(asNumber(xorshift32(a))).pushNumber(
        realmPeopleKind(realm, static_cast<int32_t>(a)));
    // The value a + 1 is left out: the dead person's name took it.
    LoreDraws c(a + 2u);
    // Ranges from 18 to 517.
    const int32_t lifeSpan = static_cast<int32_t>(c.draw() % 500u) + 18;
    switch (c.draw() % 3u) {
    case 1: script.pushText("here_rests_resident"); break;
    case 0: script.pushText("here_rests_hero_of_the_realm"); break;
    default: {
        // With a founding year of 200, a remainder of 150 and a life span of 60, birth is 350 and
        // the second number 410.
        const int32_t birth = static_cast<int32_t>(c.draw() % 1000u) + realmFoundingYear(realm);
        script.pushText("define_number").pushNumber(birth);
        script.pushText("define_number2").pushNumber(birth + lifeSpan);
        script.pushText("npc_life_span");
        break;
    }
    }
    script.pushText("new_page");
    // Remainders 0 and 10 both reach default, so the war takes 2 of 11 places and the other causes
    // one each.
    const uint32_t cause = c.draw() % 11u;
    // The counter's raw value, one past the cause's: a + 5 or a + 6. The pickers below hash it
    // themselves.
    const uint32_t u = c.counter;
    switch (cause) {
    case 1:
        script.pushText("define_faction").pushNumber(realmCampFaction(realm));
        script.pushText("he_was_killed_by_a_faction_member");
        break;
    case 2:
        script.pushText("define_mob2").pushNumber(asNumber(xorshift32(u))).pushNumber(
            realmResidentKind(realm, static_cast<int32_t>(u)));
        script.pushText("he_was_killed_by_npc");
        break;
    case 3:
        script.pushText("define_model2").pushNumber(randomKillerKind(u)).pushText("he_was_killed_by_a_monster");
        break;
    case 4:
        script.pushText("define_model2").pushNumber(randomPoisonerKind(u));
        script.pushText("he_was_poisoned_by_a_creature");
        break;
    case 5: script.pushText("he_lived_a_full_life"); break;
    case 6: script.pushText(randomGoodTraitTag(u)).pushText("he_was_known_for_his_trait"); break;
    // Matches the gap between the two years when the heading gave them.
    case 7: script.pushText("define_number").pushNumber(lifeSpan).pushText("he_lived_for_years"); break;
    // Picked by the realm's seed and not by the grave, so graves of one realm name the same magic.
    case 8: script.pushText(randomMagicTag(s)).pushText("he_was_a_master_of_realm_magic"); break;
    case 9: script.pushText("there_are_many_legends_about_his_adventures"); break;
    default:
        script.pushText("define_faction").pushNumber(realmCampFaction(realm));
        script.pushText("he_died_in_the_war_against_the_faction");
        break;
    }
    return script;
}

} // namespace zarn
