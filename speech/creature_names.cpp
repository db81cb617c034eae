/*
 * Builds names by hashing a seed and picking syllables from fixed tables, so no state is kept
 * between calls. Creature names take a first and a second syllable from a table pair chosen by
 * race; realm names take a head, a middle and an ending from three lists of their own. Each pick
 * is a hash reduced modulo the table's length. Reordering, adding or removing an entry therefore
 * changes names that existing seeds already give.
 */
#include "speech/creature_names.h"

#include <array>
#include <span>
#include <string_view>

#include "core/random/position_hash.h"

namespace zarn {

namespace {

using Syllables = std::span<const std::u16string_view>;

// Views of two of the tables below. The tables have static storage, so the spans stay valid after
// syllableTableOf returns, and the two sides may differ in length.
struct SyllableTable {
    Syllables first;
    Syllables second;
};

// Repeated entries are kept: they are separate entries and weigh the draw.
constexpr std::u16string_view defaultFirst[] = {
    u"Kro", u"Ari", u"As", u"Ge", u"Kur", u"Ro", u"Iko", u"La", u"Des", u"Var",
    u"An", u"The", u"Ga", u"Lan", u"Dura", u"Dama", u"Se", u"Thal", u"Nar", u"San",
    u"Tel", u"O", u"Ar", u"Mar", u"Gro", u"Yu", u"Ja", u"Lan", u"Cor", u"Co"};
// Thirty entries, of which ria, gor and ion stand twice, so each of these has 2 of the 30 places.
constexpr std::u16string_view defaultSecond[] = {
    u"no", u"mi", u"la", u"ria", u"ron", u"ion", u"kor", u"lon", u"rok", u"tar",
    u"dan", u"gor", u"dar", u"dara", u"lan", u"ka", u"gor", u"rior", u"ria", u"mor",
    u"sen", u"dor", u"ion", u"kin", u"len", u"ber", u"lur", u"more", u"ris", u"nis"};

constexpr std::u16string_view elfMaleFirst[] = {
    u"El", u"Li", u"Dri", u"Elan", u"Le", u"Ly", u"A", u"Tho", u"Da", u"Les"};
constexpr std::u16string_view elfMaleSecond[] = {
    u"ric", u"kun", u"zic", u"dor", u"las", u"sander", u"reon", u"reas", u"lundra", u"andor"};
constexpr std::u16string_view elfFemaleFirst[] = {
    u"Ar", u"A", u"Si", u"Mer", u"Lu", u"Ari", u"Su", u"Sira", u"Hia", u"Li"};
constexpr std::u16string_view elfFemaleSecond[] = {
    u"weya", u"luna", u"laya", u"leya", u"ma", u"lia", u"matra", u"vy", u"zyna", u"ly"};
constexpr std::u16string_view humanMaleFirst[] = {
    u"De", u"Ro", u"As", u"Ge", u"An", u"Pat", u"Wolf", u"Ale", u"Mi", u"Ben"};
constexpr std::u16string_view humanMaleSecond[] = {
    u"rek", u"man", u"gram", u"rald", u"rick", u"ram", u"sander", u"kal", u"ton", u"ny"};
constexpr std::u16string_view humanFemaleFirst[] = {
    u"Sa", u"Jen", u"Kla", u"Mi", u"La", u"Auri", u"Mela", u"Alu", u"Ve", u"Est"};
constexpr std::u16string_view humanFemaleSecond[] = {
    u"rah", u"ny", u"ria", u"elle", u"na", u"ga", u"ma", u"riana", u"rona", u"una"};
constexpr std::u16string_view goblinMaleFirst[] = {
    u"Gra", u"Xe", u"Ur", u"Bel", u"Chu", u"Ki", u"Go", u"Zim", u"Kubo", u"Raz"};
constexpr std::u16string_view goblinMaleSecond[] = {
    u"zic", u"nax", u"tik", u"tuk", u"ruk", u"bo", u"rix", u"mi", u"tok", u"nor"};
constexpr std::u16string_view goblinFemaleFirst[] = {
    u"Kur", u"Xe", u"Ki", u"Am", u"Zifa", u"Zu", u"Ma", u"Chi", u"Zi", u"Mia"};
constexpr std::u16string_view goblinFemaleSecond[] = {
    u"ra", u"lia", u"bi", u"ba", u"ly", u"ki", u"bara", u"mi", u"zy", u"xa"};
constexpr std::u16string_view lizardmanMaleFirst[] = {
    u"Cho", u"Zer", u"Kaz", u"Kraz", u"Zel", u"Drak", u"Lo", u"Raz", u"Spi", u"Zen"};
constexpr std::u16string_view lizardmanMaleSecond[] = {
    u"rux", u"rek", u"zic", u"tac", u"mec", u"kor", u"rax", u"zor", u"ro", u"go"};
constexpr std::u16string_view lizardmanFemaleFirst[] = {
    u"Zi", u"Zer", u"Az", u"Ki", u"Iza", u"Drak", u"Li", u"May", u"Spi", u"Zan"};
constexpr std::u16string_view lizardmanFemaleSecond[] = {
    u"rya", u"ri", u"zia", u"ki", u"mah", u"ira", u"maya", u"ana", u"ra", u"ya"};
constexpr std::u16string_view dwarfMaleFirst[] = {
    u"Tor", u"Gem", u"Bar", u"Me", u"As", u"Tem", u"Arak", u"Ur", u"Grim", u"Xor"};
constexpr std::u16string_view dwarfMaleSecond[] = {
    u"lox", u"bart", u"kor", u"thos", u"kun", u"bur", u"thor", u"lok", u"li", u"bor"};
constexpr std::u16string_view dwarfFemaleFirst[] = {
    u"Mum", u"Grun", u"Brun", u"Hei", u"Mo", u"Hil", u"Ur", u"Lum", u"Grim", u"Xor"};
constexpr std::u16string_view dwarfFemaleSecond[] = {
    u"pie", u"hild", u"di", u"muna", u"ki", u"trud", u"sa", u"axa", u"ira", u"ika"};
// Both orc tables share their first syllables.
constexpr std::u16string_view orcFirst[] = {
    u"Uz", u"Ur", u"Chu", u"Ku", u"Mor", u"Ura", u"Ak", u"Ur", u"Or", u"Gor"};
// Paired with the shared first syllables, where Ur stands twice and so takes 2 of 10 places.
constexpr std::u16string_view orcMaleSecond[] = {
    u"ku", u"ruk", u"muk", u"thak", u"dok", u"tor", u"rorok", u"chak", u"kaz", u"rack"};
constexpr std::u16string_view orcFemaleSecond[] = {
    u"ka", u"rua", u"mua", u"thara", u"daka", u"tah", u"rorah", u"chaka", u"kaya", u"rana"};
// Both frogman tables share their first syllables.
constexpr std::u16string_view frogmanFirst[] = {
    u"Qua", u"Rib", u"Quib", u"Zib", u"Il", u"Wok", u"Wib", u"Moko", u"Sli", u"Bul"};
constexpr std::u16string_view frogmanMaleSecond[] = {
    u"rik", u"bit", u"ble", u"bik", u"wak", u"wok", u"wib", u"luk", u"mey", u"bak"};
// Here bia stands twice, so it takes 2 of the 10 places.
constexpr std::u16string_view frogmanFemaleSecond[] = {
    u"ria", u"bia", u"bla", u"bia", u"waka", u"woka", u"wibba", u"lua", u"maya", u"ba"};
constexpr std::u16string_view undeadMaleFirst[] = {
    u"Chu", u"Dro", u"Al", u"Dem", u"Mor", u"Mur", u"Cro", u"Zul", u"Dra", u"The"};
constexpr std::u16string_view undeadMaleSecond[] = {
    u"lu", u"kor", u"card", u"morius", u"enius", u"tus", u"demar", u"lus", u"ruul", u"zad"};
constexpr std::u16string_view undeadFemaleFirst[] = {
    u"Xu", u"Dra", u"Al", u"Dem", u"Mor", u"Myr", u"Cra", u"Zul", u"Dri", u"Thu"};
constexpr std::u16string_view undeadFemaleSecond[] = {
    u"la", u"kira", u"cara", u"moria", u"ena", u"tana", u"diria", u"laza", u"rah", u"zazah"};

// Kinds that share a table still draw separately, since generateCreatureName hashes the race
// number itself: kinds 2 and 18 pick from the same syllables but from different hash inputs.
SyllableTable syllableTableOf(int32_t race)
{
    switch (race) {
    case 0: return {elfMaleFirst, elfMaleSecond};
    case 1: return {elfFemaleFirst, elfFemaleSecond};
    case 2: case 18: case 43: case 83: case 202: case 208:
        return {humanMaleFirst, humanMaleSecond};
    case 3: case 45: case 84: case 203: return {humanFemaleFirst, humanFemaleSecond};
    case 4: return {goblinMaleFirst, goblinMaleSecond};
    case 5: return {goblinFemaleFirst, goblinFemaleSecond};
    case 7: return {lizardmanMaleFirst, lizardmanMaleSecond};
    case 8: return {lizardmanFemaleFirst, lizardmanFemaleSecond};
    case 9: return {dwarfMaleFirst, dwarfMaleSecond};
    case 10: return {dwarfFemaleFirst, dwarfFemaleSecond};
    case 11: case 260: return {orcFirst, orcMaleSecond};
    case 12: case 261: return {orcFirst, orcFemaleSecond};
    case 13: return {frogmanFirst, frogmanMaleSecond};
    case 14: return {frogmanFirst, frogmanFemaleSecond};
    case 15: case 17: case 96: case 97: case 165: case 269:
        return {undeadMaleFirst, undeadMaleSecond};
    case 16: return {undeadFemaleFirst, undeadFemaleSecond};
    // Takes in negative kinds and gaps in the numbering, such as 6.
    default: return {defaultFirst, defaultSecond};
    }
}

// With 29 heads, 10 middles and 9 endings there are 29 × 10 × 9 = 2610 combinations.
constexpr std::string_view peopleHeads[] = {
    "Ka", "Cha", "Ca", "Cy", "Ko", "Go", "Ga", "Gro", "Te", "Tu", "Lu", "A", "E", "Y", "I",
    "Vy", "Wa", "No", "Le", "Ti", "Ba", "So", "Sa", "Si", "Xa", "Xy", "Xi", "Zu", "Za"};
constexpr std::string_view peopleMiddles[] = {
    "mer", "ra", "gu", "ga", "mor", "nor", "lor", "gor", "nar", "far"};
constexpr std::string_view peopleEndings[] = {
    "zan", "a", "o", "ia", "an", "e", "une", "unia", "nia"};

// Maps a hash onto an entry: 31 on the 29 heads gives entry 2, Ca. The list must not be empty, as
// the modulo would divide by zero. The result refers into the list, which has to outlive it.
template <typename List>
const auto& entryOf(const List& list, uint32_t value)
{
    return list[value % std::size(list)];
}

} // namespace

// Seed 10 and race 2 hash 10 + 114 = 124 for the first syllable and 2 + 570 + 3852967 = 3853539
// for the second, each then reduced modulo 10, the size of both human male tables.
std::u16string generateCreatureName(uint32_t seed, int32_t race)
{
    const SyllableTable table = syllableTableOf(race);
    // The sums below are unsigned and wrap: race −1 becomes 4294967295, and with seed 100 the
    // first sum comes to 43.
    const uint32_t r = static_cast<uint32_t>(race);
    // The seed and the race swap roles between the two hashes, so the two
    // syllables do not move together.
    const uint32_t a = hashValue(seed + 57u * r) % table.first.size();
    const uint32_t b = hashValue(r + 57u * seed + 3852967u) % table.second.size();
    std::u16string name(table.first[a]);
    name += table.second[b];
    return name;
}

// Each part adds a different constant to the seed, so that the three picks hash different inputs.
// The additions wrap for large seeds. Changing a constant would change the names that existing
// realm seeds give.
std::string syllableName(uint32_t realmSeed)
{
    std::string name(entryOf(peopleHeads, xorshift32(realmSeed + 98371u)));
    name += entryOf(peopleMiddles, xorshift32(realmSeed + 5004u));
    name += entryOf(peopleEndings, xorshift32(realmSeed + 20302u));
    return name;
}

} // namespace zarn
