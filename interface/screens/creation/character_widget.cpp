/*
 * Draws the local player's character sheet from values read afresh at each render, keeping no
 * copies between frames. Equipment rarities are combined into a weapon and an armour level, which
 * become the lengths and colours of two bars; the other numbers pass through the sheet text
 * helpers, most of which end in sheetFloat. Text colour, size and outline stay in force until set
 * again, so the order of calls in render matters.
 */
#include "interface/screens/creation/character_widget.h"

#include "core/math/round_to_tenth.h"
#include "core/records/creature.h"
#include "core/records/entity_data.h"
#include "core/rules/item_rules.h"
#include "game/game.h"
#include "quoral/nodes/node.h"
#include "speech/speech.h"
#include "world/world.h"

#include <cmath>
#include <sstream>

namespace zarn {

namespace character_sheet {

const quoral::Vector4f gold(1, 0.8f, 0.2f, 1);
const quoral::Vector4f sheetWhite(1, 1, 1, 1);
const quoral::Vector4f barGrey(0.3f, 0.3f, 0.3f, 1);
const quoral::Vector4f blueGrey(0.6f, 0.6f, 0.7f, 1);
const quoral::Vector4f statGreen(0.6f, 1, 0.6f, 1);
const quoral::Vector4f yellow(1, 1, 0.6f, 1);
const quoral::Vector4f violet(0.6f, 0.45f, 1, 1);
const quoral::Vector4f blue(0.45f, 0.6f, 1, 1);
const quoral::Vector4f bonusGreen(0.5f, 1, 0.5f, 1);

constexpr uint8_t weaponType = 3, chestType = 4, glovesType = 5, bootsType = 6, shoulderType = 7;
// One segment of a level bar; a bar is this character repeated.
constexpr char16_t barCharacter = u'\u00b1';

std::u16string widenAscii(const std::string& text)
{
    // Each byte becomes one character, which is right only for ASCII text.
    return std::u16string(text.begin(), text.end());
}

std::u16string sheetInteger(int64_t value)
{
    return widenAscii(std::to_string(value));
}

std::u16string className(int32_t classId)
{
    switch (classId) {
    case 1: return u"Warrior";
    case 2: return u"Ranger";
    case 3: return u"Mage";
    case 4: return u"Rogue";
    default: return u"";
    }
}

float rarityOfSlot(const Creature& creature, int32_t slot, uint8_t type)
{
    const Item& item = creature.entity.equipment[size_t(slot)];
    // An item of another kind counts as 0 and its rarity is never asked for.
    if (item.type != type)
        return 0;
    return float(rarityInRegion(item, creature.entity.currentLand[0], creature.entity.currentLand[1]));
}

} // namespace character_sheet

using namespace character_sheet;

std::u16string sheetFloat(float value)
{
    std::ostringstream out;
    // The stream's default format turns to an exponent for large values: 1234567 is written as
    // 1.23457e+06.
    out << value;
    return widenAscii(out.str());
}

std::u16string sheetHitPoints(float maximum)
{
    // Cuts the fraction off instead of rounding, so 99.9 shows as 99.
    return sheetInteger(int64_t(std::trunc(double(maximum))));
}

std::u16string sheetTenthPercent(float fraction)
{
    // Scaled before rounding, so the tenth is one of a percent: 0.1234 becomes 12.34 and shows as
    // 12.3%.
    return sheetFloat(roundToTenth(fraction * 100)) + u"%";
}

std::u16string sheetWholePercent(float factor)
{
    // A factor of 1 shows as 100%, and 1.256 as 126%.
    return sheetFloat(std::round(factor * 100)) + u"%";
}

std::u16string sheetSpecialization(const Speech& speech, int32_t classId, int32_t specialization)
{
    return speech.generateTagged(speech.specializationName(classId, specialization), u"default", u"");
}

float weaponLevel(const Creature& creature)
{
    float level = rarityOfSlot(creature, kSlotLeftHand, weaponType) + rarityOfSlot(creature, kSlotRightHand, weaponType);
    // Two separate weapons are averaged: rarities 3 and 2 give 2.5. With a two-handed weapon the
    // sum stands as it is.
    if (!creature.wieldsTwoHandedWeapon())
        level *= 0.5f;
    return level;
}

float armorLevel(const Creature& creature)
{
    // The weights 1, 2, 1 and 1 add up to 5, so four pieces of rarity 3 give exactly 3. Rarities
    // 1, 3, 2 and 2 in this order give 11 / 5 = 2.2.
    return (rarityOfSlot(creature, kSlotShoulder, shoulderType) + 2 * rarityOfSlot(creature, kSlotChest, chestType) +
            rarityOfSlot(creature, kSlotGloves, glovesType) + rarityOfSlot(creature, kSlotBoots, bootsType)) /
           5;
}

int32_t levelBarLength(float level)
{
    const float n = std::round(level);
    // Tested after rounding: −0.4 rounds to zero and still gets one character, while −0.5 rounds
    // to −1 and gets none. A level of 2.5 gives 4.
    return n >= 0 ? int32_t(n) + 1 : 0;
}

CharacterWidget::CharacterWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(u"resource1.dat");
}

void CharacterWidget::drawLevelBar(float level, float y)
{
    setTextColor(barGrey);
    // The grey bar goes first and the coloured one over it from the same x, so the grey shows only
    // where the level falls short of five characters.
    drawText(std::u16string(5, barCharacter), 240, y);
    const int32_t length = levelBarLength(level);
    if (length <= 0)
        return;
    // length − 1 is the rounded level again, used here as a rarity to pick the colour. The return
    // above keeps it from being negative.
    setTextColor(rarityColor(length - 1));
    drawText(std::u16string(size_t(length), barCharacter), 240, y);
}

void CharacterWidget::render()
{
    const Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (!player)
        return;
    const Creature& p = *player;
    setTextFlags(0);
    setTextSize(16);
    setOutlineWidth(4);
    setOutlineColor(quoral::Vector4f(0, 0, 0, 1));
    setTextColor(gold);
    drawText(widenAscii(p.entity.name), 0, 0);
    setTextColor(sheetWhite);
    drawText(u"LEVEL " + sheetInteger(p.entity.level), 0, 24);
    drawText(u"Weapon Level", 0, 48);
    drawText(u"Armor Level", 0, 68);
    drawLevelBar(weaponLevel(p), 48);
    drawLevelBar(armorLevel(p), 68);

    setTextSize(12);
    setOutlineWidth(3);
    setTextColor(blueGrey);
    drawText(u"Class", 0, 88);
    drawText(className(p.entity.classId), 240, 88);
    drawText(u"Specialization", 0, 104);
    drawText(sheetSpecialization(game->speech, p.entity.classId, p.entity.specialization), 240, 104);

    // Class id 3 is the mage, whose second row shows spell power in place of attack power.
    const bool mage = p.entity.classId == 3;
    // Haste is a factor around 1, so 1 is taken off to show only the gain: 1.15 becomes 15%. The
    // other percentages are passed as they are.
    const std::pair<std::u16string, std::u16string> stats[8] = {
        {u"HIT POINTS", sheetHitPoints(p.maxHitPoints())},
        {mage ? u"SPELL POWER " : u"ATTACK POWER ",
         sheetFloat(roundToTenth(mage ? p.spellPower(true) : p.attackPower(true)))},
        {u"ARMOR", sheetFloat(roundToTenth(p.armor()))},
        {u"RESISTANCE", sheetFloat(roundToTenth(p.resistance()))},
        {u"CRITICAL", sheetTenthPercent(p.criticalChance(nullptr, p.dealsMagicDamage()))},
        {u"HASTE", sheetTenthPercent(p.haste() - 1)},
        {u"REGENERATION", sheetTenthPercent(p.regeneration())},
        {u"MANA GENERATION", sheetTenthPercent(p.manaGeneration())},
    };
    for (int32_t i = 0; i < 8; ++i) {
        // Eight rows 16 apart, from y = 124 to 236, which leaves room for the skills from 260 on.
        const float y = float(124 + 16 * i);
        setTextColor(i % 2 == 0 ? statGreen : yellow);
        drawText(stats[i].first, 0, y);
        drawText(stats[i].second, 240, y);
    }

    struct Skill {
        const char16_t* label;
        int32_t points;
        std::u16string value;
    };
    // Diving is multiplied by 100 and light radius halved before rounding to a tenth, so a radius
    // of 15 shows as 7.5 m.
    const Skill skills[7] = {
        {u"Climbing Speed", p.skillClimbing, sheetWholePercent(p.climbingSpeed())},
        {u"Swimming Speed", p.skillSwimming, sheetWholePercent(p.swimmingSpeed())},
        {u"Diving Skill", p.skillDiving, sheetFloat(roundToTenth(p.divingSkill() * 100)) + u" stam/s"},
        {u"Riding Speed", p.skillRiding, sheetWholePercent(p.ridingSpeed())},
        {u"Hang Gliding Speed", p.skillGliding, sheetWholePercent(p.hangGlidingSpeed())},
        {u"Sailing Speed", p.skillSailing, sheetWholePercent(p.sailingSpeed())},
        {u"Light Radius", p.skillLighting, sheetFloat(roundToTenth(p.lightRadius() * 0.5f)) + u" m"},
    };
    for (int32_t i = 0; i < 7; ++i) {
        const float y = float(260 + 20 * i);
        const quoral::Vector4f& colour = i % 2 == 0 ? violet : blue;
        setTextColor(colour);
        // The returned pen position is where the label ended, so the bonus follows it whatever the
        // label's length.
        const quoral::Vector2f pen = drawText(skills[i].label, 0, y);
        if (skills[i].points != 0) {
            setTextColor(bonusGreen);
            drawText(u" +" + sheetInteger(skills[i].points), pen.x, y);
            // Without this the value at the right would be drawn in the bonus colour.
            setTextColor(colour);
        }
        drawText(skills[i].value, 240, y);
    }
}

} // namespace zarn
