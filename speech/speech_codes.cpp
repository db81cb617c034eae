/*
 * Maps the numeric codes of coded scripts to dictionary ids. The ids lie in arrays without their
 * codes: an id's code is the first code of its run plus its position, and codeRuns pairs each
 * array with that first code. speechKeyForCode walks the runs and returns a copy of the matching
 * id, or an empty string for a code that no run covers. The data is constant, so lookups share no
 * changing state.
 */
#include "speech/speech.h"

#include <span>

namespace zarn {
namespace {

// The sentence ids of coded scripts, by runs of consecutive codes. Codes
// 0 … 23 bind, 61 … 66 page and mark; 10016 has no sentence.
// Codes 24 to 60.
constexpr std::u16string_view codesFrom24[] = {
    u"realm_kingdom",
    u"realm_kingdom_of",
    u"realm_kingdoms",
    u"realm_kingdoms_of",
    u"realm_realm",
    u"realm_realm_of",
    u"realm_realms",
    u"realm_realms_of",
    u"realm_tribe",
    u"realm_cult",
    u"realm_cult_of",
    u"ruler_king",
    u"ruler_queen",
    u"ruler_cultist_m",
    u"ruler_cultist_f",
    u"ruler_emperor",
    u"ruler_empress",
    u"ruler_lord",
    u"ruler_lady",
    u"ruler_wizard",
    u"ruler_witch",
    u"ruler_sorcerer",
    u"ruler_sorceress",
    u"ruler_prince",
    u"ruler_princess",
    u"ruler_chieftain_m",
    u"ruler_chieftain_f",
    u"ruler_seer",
    u"ruler_seeress",
    u"ruler_elder_m",
    u"ruler_elder_f",
    u"ruler_shaman_m",
    u"ruler_shaman_f",
    u"ruler_knight_m",
    u"ruler_knight_f",
    u"ruler_preacher_m",
    u"ruler_preacher_f",
};

// Codes 67 to 150.
constexpr std::u16string_view codesFrom67[] = {
    u"hello",
    u"how_can_i_help_you",
    u"goodbye",
    u"help",
    u"i_dont_know",
    u"hello_listener",
    u"my_name_is",
    u"his_name_is",
    u"tell_me_about_zone",
    u"where_can_i_find_the_zone",
    u"where_can_i_find_that_zone",
    u"where_can_i_find_the_zones",
    u"where_can_i_find_the_first_zone",
    u"where_can_i_find_the_second_zone",
    u"where_can_i_find_the_third_zone",
    u"where_can_i_find_the_fourth_zone",
    u"an_item",
    u"you_will_pay",
    u"take_this",
    u"give_me_your_money",
    u"give_me_your_item",
    u"there_is_a_boss",
    u"there_is_a_boss_in_zone",
    u"there_is_a_creature",
    u"there_is_a_creature_in_zone",
    u"there_is_a_huge_creature",
    u"there_is_a_huge_creature_in_zone",
    u"there_are_creatures_in_zone",
    u"there_are_creatures_everywhere",
    u"you_defeated_the_creature",
    u"you_defeated_the_creatures",
    u"you_defeated_the_creatures_in_zone",
    u"you_destroyed_the_objects_in_zone",
    u"you_defeated_boss",
    u"you_must_defeat_him",
    u"you_must_defeat_them",
    u"destroy_the_object",
    u"you_destroyed_the_object",
    u"you_must_destroy_them",
    u"defeat_the_creatures",
    u"there_must_be_a_way_to_repel_them",
    u"you_repelled_the_creatures",
    u"you_repelled_the_creatures_from_the_zone",
    u"you_discovered_a_zone",
    u"you_discovered_the_zone",
    u"you_should_explore_it",
    u"you_should_explore_this_zone",
    u"the_zone_is_direction_of_here",
    u"a_zone_is_direction_of_here",
    u"there_is_a_zone_direction_of_here",
    u"there_is_a_zone_direction_of_this_zone2",
    u"zone_it_is_direction_of_this_zone2",
    u"its_distance_away",
    u"its_not_far_away",
    u"its_further_away",
    u"its_far_away",
    u"there_is_a_zone_in_zone2",
    u"there_is_a_zone_in_this_zone2",
    u"there_are_two_zones_in_this_zone2",
    u"there_are_three_zones_in_this_zone2",
    u"there_are_four_zones_in_this_zone2",
    u"this_zone_might_have_to_do_with_all_the_creatures",
    u"these_zones_might_have_to_do_with_all_the_creatures",
    u"so_you_found_the_zone",
    u"you_found_an_item",
    u"you_received_an_item",
    u"you_received_the_item",
    u"you_learned_how_to_craft_the_item",
    u"you_opened_the_object_with_the_item",
    u"good_work",
    u"you_learned_a_new_skill",
    u"your_skill_increased_to_level",
    u"your_level_increased_to",
    u"lets_see_what_you_got",
    u"you_found_one_item",
    u"you_found_n_items",
    u"your_reward_is_n_gold_and_an_item",
    u"it_seems_like_you_dont_have_any_rewards_to_claim",
    u"hehehe",
    u"bring_me_n_items_and_i_will_give_you_something_special",
    u"you_brought_enough_items",
    u"let_me_fuse_them",
    u"i_created_an_something_for_you",
    u"your_specialization_is_now",
};

// Codes 10001 to 10015.
constexpr std::u16string_view codesFrom10001[] = {
    u"question_claim_rewards",
    u"question_change_specialization",
    u"question_i_want_to_improve_my_skills",
    u"the_realm_exists_since_the_year",
    u"in_the_year_there_was_a_realm",
    u"once_there_was_a_realm",
    u"in_the_year_there_was_a_named_ruler",
    u"once_there_was_a_a_named_ruler",
    u"he_founded_the_realm",
    u"the_residents_had_a_ruler",
    u"his_name_was",
    u"the_realm_was_ruled_by",
    u"the_realm_is_ruled_by",
    u"it_is_ruled_by",
    u"npc_life_span",
};

// Codes 10017 to 10026.
constexpr std::u16string_view codesFrom10017[] = {
    u"here_rests_resident",
    u"he_was_known_for_his_good_trait",
    u"he_was_known_for_his_bad_trait",
    u"he_lived_a_full_life",
    u"he_lived_for_years",
    u"he_died_in_the_war_against_the_faction",
    u"he_was_killed_by_a_faction_member",
    u"he_was_killed_by_npc",
    u"he_was_killed_by_a_monster",
    u"he_was_poisoned_by_a_creature",
};
// A block of consecutive codes. The span takes its length from the array, so the last code follows
// from the number of entries: 37 ids starting at 24 end at 60. Inserting or removing an id in the
// middle shifts the code of every later id in that array.
struct CodeRun {
    uint32_t first;
    std::span<const std::u16string_view> ids;
};

// The runs must not overlap, because the lookup returns the first match. One more id at the end of
// codesFrom24 would give code 61 a sentence, although 61 … 66 page and mark. A code without an id
// can't sit inside a run, which is why 10016 splits the last two: one more id in codesFrom10001
// would claim it.
constexpr CodeRun codeRuns[] = {
    {24, codesFrom24},
    {67, codesFrom67},
    {10001, codesFrom10001},
    {10017, codesFrom10017},
};

} // namespace

// Takes any value: a negative script code converted to uint32_t becomes a huge number, lies beyond
// all the runs and gives the empty string. Callers can therefore tell a sentence from a binding,
// paging or unknown code by testing for empty.
std::u16string speechKeyForCode(uint32_t code)
{
    // The offset into the run is compared with its length. Code 69 gives 69 - 67 = 2, the third
    // id, "goodbye"; code 150 gives 83, the last of 84. Code 61 gives 37 in the first run, which
    // is one past its end, and is below the first code of the others.
    for (const CodeRun& run : codeRuns)
        if (code >= run.first && code - run.first < run.ids.size())
            return std::u16string(run.ids[code - run.first]);
    // Reached for the gaps 0 … 23, 61 … 66, 151 … 10000 and 10016, and for everything above 10026.
    return {};
}

} // namespace zarn
