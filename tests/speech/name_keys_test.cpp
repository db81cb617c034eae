/*
 * Checks the built-in tables that turn numeric ids into text keys, with no dictionary behind them.
 * Both tests share one read-only engine, built by the first call that asks for it. The first test
 * fixes the table sizes and sweeps whole id ranges, so an added or lost entry shows up as a
 * changed count. The second pins single ids, among them the edges of ranges and the holes inside
 * them. An id without a key gives an empty string, except for materials, which give the plain word
 * Material.
 */
#include "speech/speech.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

// No dictionary: the name keys stand without one.
const Speech& engine()
{
    // The path leads to no file, so construction has to succeed without one and still leave the
    // keys usable. The explicit std::string selects a file path, as opposed to dictionary text
    // handed over directly.
    static const Speech speech(std::string("/nonexistent/dict_en.xml"));
    return speech;
}

TEST(SpeechNameKeys, TablesHoldTheirFullCounts)
{
    const Speech& s = engine();
    EXPECT_EQ(s.creatureKindKeys.size(), 310u);
    EXPECT_EQ(s.skillKeys.size(), 72u);
    EXPECT_EQ(s.specializationKeys.size(), 8u);
    EXPECT_EQ(s.factionKeys.size(), 22u);
    EXPECT_EQ(s.rulerKeys.size(), 26u);
    EXPECT_EQ(s.itemTypeKeys.size(), 502u);

    // The creature kinds 0 … 305 without six, and the ten group kinds.
    for (int32_t kind = 0; kind <= 305; ++kind) {
        // Kinds 0 to 305 are 306 ids; less these six that leaves 300, and the ten negative group
        // kinds bring it to the 310 keys counted above.
        const bool missing = kind == 95 || kind == 129 || kind == 251 || kind == 279 || kind == 285 || kind == 302;
        EXPECT_EQ(s.creatureKindName(kind).empty(), missing) << kind;
    }
    for (int32_t kind = -100000; kind <= -99991; ++kind)
        EXPECT_FALSE(s.creatureKindName(kind).empty()) << kind;

    // Ruler titles come in pairs, male then female.
    for (int32_t title = 0; title < 26; ++title)
        EXPECT_FALSE(s.rulerKey(title).empty()) << title;
    // Factions count from 1, so their 22 keys end at 22, while ruler titles count from 0 and their
    // 26 keys end at 25.
    for (int32_t faction = 1; faction <= 22; ++faction)
        EXPECT_FALSE(s.factionKey(faction).empty()) << faction;

    // Both sweeps begin at -1 and run past the last keyed id, so a lookup that strays outside its
    // table would disturb the count. Place kinds 1 to 47 without 6 and 11 make the 45.
    int fixedPlaces = 0, fixedMaterials = 0;
    for (int32_t place = -1; place < 60; ++place)
        fixedPlaces += s.placeKindName(place).empty() ? 0 : 1;
    for (int32_t material = -1; material < 300; ++material)
        fixedMaterials += s.materialName(material) == u"Material" ? 0 : 1;
    EXPECT_EQ(fixedPlaces, 45);
    EXPECT_EQ(fixedMaterials, 45);
}

TEST(SpeechNameKeys, LookUpExactlyAndNeverFallBack)
{
    const Speech& s = engine();
    struct Case {
        std::u16string got;
        std::u16string want;
    };
    // Item keys depend on type and subtype: in type 21, subtype 87 has a key of its own, 0, 100
    // and 305 share Bait, and 306 is already outside. Kinds 244 to 247 share Gate in the same way,
    // so a key can't be turned back into one id.
    const Case cases[] = {
        {s.itemTypeName(21, 0), u"Bait"},
        {s.itemTypeName(21, 100), u"Bait"},
        {s.itemTypeName(21, 305), u"Bait"},
        {s.itemTypeName(21, 87), u"ChocolateDonut"},
        {s.itemTypeName(21, 306), u""},
        {s.itemTypeName(21, -1), u""},
        {s.itemTypeName(3, 0), u"Sword"},
        {s.itemTypeName(3, 20), u"Torch"},
        {s.itemTypeName(3, 18), u""},
        {s.itemTypeName(10, 0), u""},
        {s.itemTypeName(19, 0), u"Candle"},
        {s.itemTypeName(19, 1), u"Candle"},
        {s.itemTypeName(32, 0), u"ManaSpirit"},
        {s.creatureKindName(-100000), u"Ghost"},
        {s.creatureKindName(-99991), u"Goods"},
        {s.creatureKindName(-99993), u"Bandit"},
        {s.creatureKindName(44), u"Bandit"},
        {s.creatureKindName(244), u"Gate"},
        {s.creatureKindName(245), u"Gate"},
        {s.creatureKindName(246), u"Gate"},
        {s.creatureKindName(247), u"Gate"},
        {s.creatureKindName(260), u"OrcMale"},
        {s.creatureKindName(305), u"Gnome"},
        {s.creatureKindName(95), u""},
        {s.creatureKindName(-1), u""},
        {s.creatureKindName(306), u""},
        {s.skillName(2), u"SkillAttack"},
        {s.skillName(68), u"SkillAttack"},
        {s.skillName(41), u"SkillFirebolt"},
        {s.skillName(160), u"SkillThrowPoisonVial"},
        {s.skillName(0), u""},
        {s.skillName(1), u""},
        {s.specializationName(4, 1), u"SpecializationNinja"},
        {s.specializationName(1, 0), u"SpecializationBerserker"},
        {s.specializationName(0, 0), u""},
        {s.specializationName(5, 0), u""},
        {s.factionKey(1), u"OrderOfTheLight"},
        {s.factionKey(22), u"RealmFactionCultOf"},
        {s.factionKey(0), u""},
        {s.factionKey(23), u""},
        {s.rulerKey(0), u"RulerKing"},
        {s.rulerKey(25), u"RulerPreacherFemale"},
        {s.rulerKey(26), u""},
        {s.rulerKey(-1), u""},
        {s.biomeName(0), u"Plains"},
        {s.biomeName(13), u"Firelands"},
        {s.biomeName(14), u""},
        {s.biomeName(-1), u""},
        {s.placeKindName(1), u"House"},
        {s.placeKindName(47), u"Vault"},
        {s.placeKindName(0), u""},
        {s.placeKindName(6), u""},
        {s.placeKindName(11), u""},
        {s.placeKindName(48), u""},
        {s.materialName(1), u"MaterialIron"},
        {s.materialName(43), u"MaterialFire"},
        {s.materialName(128), u"MaterialFire"},
        {s.materialName(23), u"MaterialIce"},
        {s.materialName(130), u"MaterialIce"},
        {s.materialName(131), u"MaterialWind"},
        {s.materialName(0), u"Material"},
        {s.materialName(3), u"Material"},
        {s.materialName(8), u"Material"},
        {s.materialName(45), u"Material"},
        {s.materialName(127), u"Material"},
        {s.materialName(132), u"Material"},
        {s.materialName(-1), u"Material"},
        {s.shrineName(53), u"ShrineOfLife"},
        {s.shrineName(58), u"ManaWell"},
        {s.shrineName(59), u"ShrineOfFinesse"},
        {s.shrineName(54), u""},
    };
    // The message gives the row counted from zero, so case 3 is the lookup of (21, 87).
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

} // namespace
} // namespace zarn
