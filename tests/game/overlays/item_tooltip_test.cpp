/*
 * Checks the text, position, size and colour of the lines that writeItemTooltip draws, by giving
 * it a pen that records the draw calls instead of painting them. The fixture bundles a player,
 * stub name sources and that pen; its write() empties the recording and runs the writer, and a
 * test then reads the lines by index or by how their text starts. Expected damage, armour and
 * regional rarity are computed with the same rule functions that the game offers, so what is
 * pinned here is layout and formatting. Since a new write() wipes the old lines, results to be
 * compared across runs are copied first.
 */
#include "game/overlays/item_tooltip.h"

#include "core/math/round_to_tenth.h"
#include "core/records/creature.h"
#include "core/records/zone_records.h"
#include "core/rules/item_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace item_tooltip_test {

using quoral::Vector4f;

struct Line {
    std::u16string text;
    float x, y;
    zarn::TooltipStyle style;
};

// Records every line; a text is 6 units a character wide and wraps into
// lines of its size in height at the wrap width.
class RecordingPen : public zarn::TooltipPen {
public:
    // Returns where the text ended: x after the last character, or the wrap width once it has
    // wrapped, and the y of the last row rather than of a row below it. A single row therefore
    // gives back the y it was given.
    quoral::Vector2f draw(const std::u16string& text, float x, float y, const zarn::TooltipStyle& style) override
    {
        lines.push_back({text, x, y, style});
        const float width = 6.0f * float(text.size());
        int rows = 1;
        // Wrapping needs both the 0x10 flag and a positive width, which also keeps the division
        // away from zero. An empty text has ceil(0) = 0 rows, and without the max its returned y
        // would lie one size above the start.
        if ((style.flags & 0x10) && style.wrapWidth > 0)
            rows = std::max(1, int(std::ceil(width / style.wrapWidth)));
        return quoral::Vector2f(x + ((style.flags & 0x10) && rows > 1 ? style.wrapWidth : width),
                                y + float(rows - 1) * style.size);
    }
    std::vector<std::u16string> texts() const
    {
        std::vector<std::u16string> all;
        for (const Line& line : lines)
            all.push_back(line.text);
        return all;
    }
    // Tests only position 0, so this is a prefix match, and the first line drawn wins. The pointer
    // goes into the vector and dies with the next write(); until then, adding 1 gives the line
    // drawn next.
    const Line* find(const std::u16string& start) const
    {
        for (const Line& line : lines)
            if (line.text.rfind(start, 0) == 0)
                return &line;
        return nullptr;
    }
    std::vector<Line> lines;
};

// Default stream formatting drops trailing zeros, so 3 becomes "3" and 12.5 becomes "12.5".
// Copying char by char into UTF-16 works because digits, sign and point are ASCII.
std::u16string number(float v)
{
    std::ostringstream s;
    s << v;
    const std::string t = s.str();
    return std::u16string(t.begin(), t.end());
}

// The sources hold a pointer to the player member beside them, so a copied Tooltip would still
// read the original's player.
struct Tooltip {
    zarn::Creature player{1};
    zarn::TooltipSources sources;
    RecordingPen pen;

    Tooltip()
    {
        player.entity.kind = 0;
        player.entity.classId = 1; // warrior
        player.entity.level = 10;
        // The same pair that weapon() stores as its cell, so a test's sword is first seen in its
        // own land.
        player.entity.currentLand = {5, 7};
        sources.player = &player;
        // The stubs put their arguments into the text, which lets a test see what was passed: type
        // 3 gives "name3".
        sources.itemName = [](const zarn::Item& item) { return u"name" + number(float(item.type)); };
        sources.realmName = [](int32_t kind, uint32_t seed) {
            return u"realm " + number(float(kind)) + u" " + number(float(seed));
        };
        sources.biomeKind = [](int32_t, int32_t) { return 3; };
        sources.originName = [](int32_t biome, const std::u16string&) { return u"from biome " + number(float(biome)); };
    }
    // Text starts at (10, 20) and wraps at 200 units; the expected positions in the tests count
    // from that start.
    quoral::Vector2f write(const zarn::Item& item, float scale = 1, const zarn::Item* compare = nullptr,
                           const zarn::GroundItem* ground = nullptr, bool showClasses = false)
    {
        pen.lines.clear();
        return zarn::writeItemTooltip(pen, sources, item, 10, 20, scale, 200, true, showClasses, ground, compare);
    }
};

zarn::Item weapon(int rarity, int32_t modifier = 1)
{
    zarn::Item item;
    item.type = 3;
    item.subtype = 0;
    item.rarity = uint8_t(rarity);
    item.modifier = modifier;
    item.cellX = 5;
    item.cellY = 7;
    item.material = 1;
    return item;
}

TEST(ItemTooltip, WeaponLinesInOrderWithStarsAndOrigin)
{
    Tooltip t;
    const zarn::Item sword = weapon(2);
    const quoral::Vector2f end = t.write(sword);
    const std::vector<std::u16string> texts = t.pen.texts();
    // Can be negative where the item is weakened. Then the second star row is expected as an empty
    // text, otherwise as one mark more than the value, so 2 gives three marks.
    const int regional = zarn::rarityInRegion(sword, 5, 7);
    const float damage = zarn::roundToTenth(zarn::weaponDamage(sword, t.player));
    // Stops the test before the fixed indices below could run past the recorded lines.
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[0], u"name3");
    EXPECT_EQ(texts[1], u"\u00b1\u00b1\u00b1");
    EXPECT_EQ(texts[2], regional >= 0 ? std::u16string(size_t(regional + 1), u'\u00b1') : u"");
    EXPECT_EQ(texts[3], u"from biome 3");
    EXPECT_EQ(texts[4], u"DAMAGE " + number(damage));
    // The grey row and the coloured row share a line, drawn at 18.
    EXPECT_EQ(t.pen.lines[1].y, t.pen.lines[2].y);
    EXPECT_EQ(t.pen.lines[1].style.colour, Vector4f(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(t.pen.lines[1].style.size, 18);
    EXPECT_EQ(t.pen.lines[0].style.size, 15);
    EXPECT_EQ(t.pen.lines[0].style.colour, zarn::nameColor(sword, 5, 7));
    EXPECT_EQ(t.pen.lines[4].style.colour, Vector4f(0, 1, 1, 1));
    // Name 24, stars 24, origin 24, damage 20, then 16 or 20 a stat line.
    float steps = 24 + 24 + 24 + 20;
    // Starts at 5 because the first five lines take four steps, 92 units in all: the two star rows
    // advance once between them.
    for (size_t i = 5; i < texts.size(); ++i)
        steps += texts[i].rfind(u"ARMOR ", 0) == 0 || texts[i].rfind(u"RESISTANCE ", 0) == 0 ? 20 : 16;
    // The end point is back at the left edge, not behind the last text.
    EXPECT_EQ(end.x, 10);
    EXPECT_EQ(end.y, 20 + steps);
}

TEST(ItemTooltip, OutOfRegionStarsAreGreyAndTheOriginLightGrey)
{
    Tooltip t;
    zarn::Item sword = weapon(2);
    // Search for a land where the sword is weakened.
    for (int32_t x = -40; x < 40; ++x)
        if (zarn::rarityInRegion(sword, x, 0) < 0) {
            t.player.entity.currentLand = {x, 0};
            break;
        }
    // If the search found nothing, the land is still {5, 7} and this asks about (5, 0), which the
    // loop has already seen not to be negative, so the test ends here.
    ASSERT_LT(zarn::rarityInRegion(sword, t.player.entity.currentLand[0], 0), 0);
    t.write(sword);
    EXPECT_EQ(t.pen.lines[1].text, u"\u00b1\u00b1\u00b1");
    // The coloured row is still drawn when it has no stars, which keeps the origin at index 3.
    EXPECT_EQ(t.pen.lines[2].text, u"");
    EXPECT_EQ(t.pen.lines[3].style.colour, Vector4f(0.75f, 0.75f, 0.75f, 1));
}

TEST(ItemTooltip, ComparisonSignsAndColours)
{
    Tooltip t;
    const zarn::Item weak = weapon(0);
    const zarn::Item strong = weapon(4);
    // Both values are rounded before they are subtracted, and the difference is rounded again.
    // Expecting the rounded raw difference instead could be off by a tenth.
    const float own = zarn::roundToTenth(zarn::weaponDamage(weak, t.player));
    const float other = zarn::roundToTenth(zarn::weaponDamage(strong, t.player));
    ASSERT_LT(own, other);
    t.write(weak, 1, &strong);
    const Line* value = t.pen.find(u"DAMAGE ");
    ASSERT_NE(value, nullptr);
    // Relies on the difference being the very next draw call after its value.
    const Line* diff = value + 1;
    EXPECT_EQ(diff->text, u" " + number(zarn::roundToTenth(own - other)));
    EXPECT_EQ(diff->style.colour, Vector4f(1, 0.3f, 0.3f, 1));
    EXPECT_EQ(diff->style.size, 12);
    // Right after the value, on its line.
    EXPECT_EQ(diff->x, value->x + 6.0f * float(value->text.size()));
    EXPECT_EQ(diff->y, value->y);

    t.write(strong, 1, &weak);
    // A gain needs its plus sign written out, while a loss gets its minus from the number itself.
    EXPECT_EQ((t.pen.find(u"DAMAGE ") + 1)->text, u" +" + number(zarn::roundToTenth(other - own)));
    EXPECT_EQ((t.pen.find(u"DAMAGE ") + 1)->style.colour, Vector4f(0.3f, 1, 0.3f, 1));

    // An equal one shows no difference.
    t.write(weak);
    // A copy, since the next write() clears the pen.
    const std::vector<std::u16string> alone = t.pen.texts();
    t.write(weak, 1, &weak);
    EXPECT_EQ(t.pen.texts(), alone);
}

TEST(ItemTooltip, AnUnarmouredItemComparedWithArmourStillGetsItsArmourLine)
{
    Tooltip t;
    zarn::Item chest = weapon(3);
    chest.type = 4;
    // Makes sure the bonus does not round to 0, which would leave no difference to show.
    ASSERT_GE(zarn::armorBonus(chest, t.player), 0.1f);
    zarn::Item potion;
    potion.type = 1;
    potion.subtype = 1;
    t.write(potion, 1, &chest);
    const Line* armour = t.pen.find(u"ARMOR ");
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(armour->text, u"ARMOR 0");
    EXPECT_EQ((armour + 1)->text,
              u" " + number(zarn::roundToTenth(-zarn::roundToTenth(zarn::armorBonus(chest, t.player)))));
    // Without the comparison the potion has no armour line.
    t.write(potion);
    EXPECT_EQ(t.pen.find(u"ARMOR "), nullptr);
}

TEST(ItemTooltip, ConsumablesElixirsArtifactsAndTheScale)
{
    Tooltip t;
    zarn::Item potion;
    potion.type = 1;
    potion.subtype = 1;
    potion.rarity = 0;
    t.write(potion);
    EXPECT_EQ(t.pen.texts(), (std::vector<std::u16string>{
                                 u"name1", u"Restores health over " + number(float(zarn::healDuration(potion) / 1000)) +
                                               u" seconds"}));

    zarn::Item elixir;
    elixir.type = 28;
    elixir.subtype = 4;
    const quoral::Vector2f end = t.write(elixir);
    // 51 characters at 6 units make 306, and ceil(306 / 200) is two rows. The pen hands back the
    // second row's y, from which the next line steps down 20.
    const std::u16string heat = u"A refreshing drink that helps against extreme heat.";
    ASSERT_EQ(t.pen.texts(), (std::vector<std::u16string>{u"name28", heat, u"Effect lasts 10 Minutes"}));
    // The description wraps at 200 units: two rows of 12, then the last line below.
    EXPECT_EQ(t.pen.lines[2].y, t.pen.lines[1].y + 12 + 20);
    EXPECT_EQ(end.y, t.pen.lines[2].y + 16);

    zarn::Item artifact;
    artifact.type = 23;
    artifact.subtype = 2;
    artifact.extra = 777;
    t.write(artifact);
    ASSERT_GE(t.pen.lines.size(), 3u);
    EXPECT_EQ(t.pen.lines[1].text.rfind(u"realm ", 0), 0u);
    EXPECT_EQ(t.pen.lines[1].style.colour, Vector4f(1, 0.9f, 0.5f, 1));
    EXPECT_EQ(t.pen.lines[2].style.colour, Vector4f(0.2f, 1, 0.6f, 1));

    // Three quarters: every size and step.
    const zarn::Item sword = weapon(2);
    const quoral::Vector2f full = t.write(sword);
    const std::vector<Line> fullLines = t.pen.lines;
    const quoral::Vector2f small = t.write(sword, 0.75f);
    // The start y of 20 is taken off first because the scale applies to the steps and not to the
    // starting point.
    EXPECT_FLOAT_EQ(small.y - 20, (full.y - 20) * 0.75f);
    for (size_t i = 0; i < fullLines.size(); ++i)
        EXPECT_FLOAT_EQ(t.pen.lines[i].style.size, fullLines[i].style.size * 0.75f) << i;
}

TEST(ItemTooltip, ClassesRankOwnerAndSpecialMark)
{
    Tooltip t;
    zarn::Item sword = weapon(1);
    // A weapon no warrior uses lists the classes that do.
    t.player.entity.classId = 1;
    // The condition looks at the subtype set by the previous pass, so the loop stops with the
    // sword holding the first one that class 1 cannot use.
    for (int32_t subtype = 0; subtype < 30 && zarn::usableByClass(sword, 1); ++subtype)
        sword.subtype = subtype;
    if (!zarn::usableByClass(sword, 1)) {
        t.write(sword, 1, nullptr, nullptr, true);
        std::u16string expected;
        for (int c = 1; c <= 4; ++c)
            if (zarn::usableByClass(sword, c))
                expected += std::u16string(c == 1 ? u"Warrior " : c == 2 ? u"Ranger " : c == 3 ? u"Mage " : u"Rogue ");
        const Line* classes = nullptr;
        // The class line is recognised by its pure red colour, as its text depends on the subtype
        // found.
        for (const Line& line : t.pen.lines)
            if (line.style.colour == Vector4f(1, 0, 0, 1))
                classes = &line;
        ASSERT_NE(classes, nullptr);
        EXPECT_EQ(classes->text, expected);
    }

    zarn::Item rank;
    rank.type = 24;
    rank.subtype = 4;
    rank.modifier = 2;
    t.write(rank);
    // The rank shown is one above the modifier: 2 reads as 3.
    EXPECT_NE(t.pen.find(u"RANK 3"), nullptr);

    zarn::GroundItem ground;
    ground.ownerKey = 99;
    t.player.entity.ownerKey = 99;
    zarn::Item plain;
    plain.type = 2;
    t.write(plain, 1, nullptr, &ground);
    // A reference into the pen's lines, valid until the next write(); the second check therefore
    // calls back() again.
    const Line& owned = t.pen.lines.back();
    EXPECT_EQ(owned.text, u"");
    EXPECT_EQ(owned.style.size, 9);
    EXPECT_EQ(owned.style.colour, Vector4f(1, 1, 1, 1));
    // The player's key stays 99, so the mark turns from white to red.
    ground.ownerKey = 98;
    t.write(plain, 1, nullptr, &ground);
    EXPECT_EQ(t.pen.lines.back().style.colour, Vector4f(1, 0, 0, 1));

    // A modifier on the rarity's step marks the item special.
    EXPECT_TRUE(zarn::isSpecialItem(weapon(2, 30)));
    EXPECT_FALSE(zarn::isSpecialItem(weapon(2, 31)));
    // Read unsigned, -10 is 4,294,967,286: not a multiple of 10.
    EXPECT_FALSE(zarn::isSpecialItem(weapon(0, -10)));
}

} // namespace item_tooltip_test
