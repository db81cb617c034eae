/*
 * Draws an item's description line by line through a TooltipPen. writeItemTooltip gathers what the
 * lines ask for in a Described and the drawing state in a Writer, then hands both to helpers in a
 * fixed order. A helper draws at the cursor and, in most cases, moves it down for the next. The
 * style is shared too: colour, size and outline stay as the last helper left them, so moving a
 * helper can change the look of the lines after it. The damage and stat lines need a player and
 * are left out without one.
 */
#include "game/overlays/item_tooltip.h"

#include "core/math/round_to_tenth.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "core/records/zone_records.h"
#include "core/rules/creature_classification.h"
#include "core/rules/item_rules.h"
#include "interface/interface.h"
#include "interface/widgets/base_widget.h"
#include "speech/creature_names.h"
#include "speech/realm_attributes.h"

#include <sstream>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace item_tooltip {

using quoral::Vector4f;

const Vector4f gold(1, 0.9f, 0.5f, 1);
const Vector4f paleGold(1, 0.9f, 0.6f, 1);
const Vector4f darkGrey(0.3f, 0.3f, 0.3f, 1);
const Vector4f lightGrey(0.75f, 0.75f, 0.75f, 1);
const Vector4f mint(0.2f, 1, 0.6f, 1);
const Vector4f red(1, 0, 0, 1);
const Vector4f lilac(0.75f, 0.5f, 1, 1);
const Vector4f cyan(0, 1, 1, 1);
const Vector4f better(0.3f, 1, 0.3f, 1);
const Vector4f worse(1, 0.3f, 0.3f, 1);
const Vector4f magenta(1, 0.2f, 1, 1);
const Vector4f green(0.25f, 1, 0.25f, 1);
const Vector4f orange(1, 0.75f, 0.5f, 1);
const Vector4f violet(0.6f, 0.5f, 1, 1);
const Vector4f black(0, 0, 0, 1);
const Vector4f white(1, 1, 1, 1);

bool isEquipmentType(int type)
{
    return (type >= 3 && type <= 9) || type == 26;
}

// Each char becomes one unit, which is right for ASCII only; the callers here pass numbers and
// fixed English text.
std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Numbers as a stream writes them by default: up to six significant digits.
std::u16string number(float value)
{
    // So 12 is written "12", 12.5 stays "12.5", and 1234567 would turn into "1.23457e+06".
    std::ostringstream s;
    s << value;
    return widen(s.str());
}

// The tooltip's drawing state: the cursor, the scale and the style that
// stays set from line to line.
struct Writer {
    TooltipPen& pen;
    float scale;
    quoral::Vector2f cursor;
    TooltipStyle style;

    // Leaves the cursor where it was: the caller advances it, or takes the y returned here when
    // the text may wrap.
    quoral::Vector2f draw(const std::u16string& text) { return pen.draw(text, cursor.x, cursor.y, style); }
    // Takes unscaled units: at scale 2, advance(20) moves the cursor down by 40.
    void advance(float n) { cursor.y += n * scale; }
    void size(float n) { style.size = n * scale; }
};

// What every line asks of the item beyond the item itself.
struct Described {
    // The item and the sources are held by reference, so a Described must not outlive the
    // writeItemTooltip call that made it.
    const Item& item;
    const TooltipSources& sources;
    // Null while there is no player; writeDamage and writeStats dereference it unchecked and rely
    // on their caller's test.
    const Creature* player;
    int32_t landX;
    int32_t landY;
    bool special;
    // The item's rarity in the player's land; below 0 it lights no stars.
    int regional;
    const Item* compare;
};

// Only the text size goes through the scale; the outline and the wrap width are handed on as they
// are.
void setBaseStyle(Writer& w, int32_t wrapWidth)
{
    w.style.font = interfaceFontName;
    w.style.lineSpacing = 1;
    w.size(12);
    w.style.outline = 3;
    w.style.outlineColour = black;
    w.style.flags = 0x10;
    w.style.wrapWidth = float(wrapWidth);
}

void writeName(Writer& w, const Described& d)
{
    const std::u16string line =
        (d.sources.itemName ? d.sources.itemName(d.item) : u"") + (d.special ? u"+" : u"");
    w.size(15);
    w.style.outline = 4;
    w.style.colour = nameColor(d.item, d.landX, d.landY);
    // The step is taken from the y the draw returned, which is the last line's, so a name wrapped
    // over several lines pushes the rest down instead of being overdrawn.
    w.cursor.y = w.draw(line).y + 24 * w.scale;
    w.size(12);
    w.style.outline = 3;
}

void writeRealm(Writer& w, const Described& d)
{
    // One seed gives both the faction kind and the realm's name, so the two agree.
    const int32_t seed = d.item.extra;
    w.style.colour = gold;
    w.draw(d.sources.realmName ? d.sources.realmName(realmFactionKind(seed), uint32_t(seed)) : u"");
    w.advance(24);
}

// Stars for equipment, then the name of the land it came from.
void writeOrigin(Writer& w, const Described& d)
{
    const Item& item = d.item;
    if (isEquipmentType(item.type)) {
        w.size(18);
        w.style.colour = darkGrey;
        // Two rows start at the same cursor, the second over the first. With rarity 4 and a
        // regional rarity of 2, five dark stars are drawn and the first three are then covered in
        // the regional colour.
        w.draw(std::u16string(size_t(item.rarity + 1), u'\u00b1'));
        w.style.colour = rarityColor(d.regional);
        w.draw(d.regional >= 0 ? std::u16string(size_t(d.regional + 1), u'\u00b1') : u"");
        w.style.outlineColour = black;
        w.advance(24);
    }
    w.size(12);
    // Gold tells that the item has its full rarity in the player's land, grey that it differs
    // there.
    w.style.colour = d.regional == item.rarity ? gold : lightGrey;
    const int32_t biome = d.sources.biomeKind ? d.sources.biomeKind(item.cellX, item.cellY) : 0;
    // The person's name comes from the item's cell alone, not from the item, so items of one cell
    // name the same person.
    const std::u16string person = generateCreatureName(hashAt(item.cellX, item.cellY), -1);
    w.draw((d.sources.originName ? d.sources.originName(biome, person) : u"") + (d.special ? u"+" : u""));
    w.advance(24);
}

// An artifact's effect and a rank: the cursor stays.
void writeArtifactEffectAndRank(Writer& w, const Item& item)
{
    if (item.type == 23) {
        // Indexed by artifactSkill, so the order of the texts matters; a skill outside 0 to 6
        // draws an empty text.
        static const char16_t* const effects[] = {
            u"You can climb faster.",           u"Increases swimming speed.",
            u"You consume less stamina when diving.", u"Increases riding speed.",
            u"Increases hang gliding speed.",   u"Increases sailing speed.",
            u"Increases the radius of your lamp."};
        const int skill = artifactSkill(item);
        w.style.colour = mint;
        w.draw(skill >= 0 && skill < 7 ? effects[skill] : u"");
    }
    if (item.type == 24 && item.subtype == 4) {
        std::ostringstream s;
        // The modifier counts from 0: modifier 0 reads "RANK 1", modifier 4 "RANK 5".
        s << "RANK " << uint32_t(item.modifier) + 1u;
        w.style.colour = paleGold;
        w.draw(widen(s.str()));
    }
}

// Without a player the colour is red, as for another's item. The size 9 and the outline 2 set here
// stay in the style until a later helper sets its own.
void writeGroundOwner(Writer& w, const GroundItem& ground, const Creature* player)
{
    w.style.colour = player && ground.ownerKey == player->entity.ownerKey ? white : red;
    w.size(9);
    w.style.outline = 2;
    w.draw(u"");
    w.advance(20);
}

// The classes that may use it, told only to a player who may not.
void writeUsableClasses(Writer& w, const Described& d)
{
    // Set before the early return, so that the lines after this one get this size and outline even
    // when no class line is drawn.
    w.size(12);
    w.style.outline = 3;
    const int classId = d.player ? d.player->entity.classId : 0;
    if (usableByClass(d.item, classId))
        return;
    // Entry c - 1 belongs to class c. Each name ends in a space so that they join up: classes 1
    // and 3 give "Warrior Mage ".
    static const char16_t* const names[] = {u"Warrior ", u"Ranger ", u"Mage ", u"Rogue "};
    std::u16string line;
    for (int c = 1; c <= 4; ++c)
        if (usableByClass(d.item, c))
            line += names[c - 1];
    w.style.colour = red;
    w.draw(line);
    w.advance(20);
}

// How a value compares, on the line the value ended.
void writeComparison(Writer& w, quoral::Vector2f at, float own, float other)
{
    // Rounded again, since the difference of two rounded floats can carry a tiny remainder that
    // would be printed or miss the test for 0. With 12.5 against 10 this writes " +2.5"; the other
    // way round the minus sign comes from the number itself.
    const float d = roundToTenth(own - other);
    if (d == 0)
        return;
    w.size(12);
    w.style.colour = d > 0 ? better : worse;
    w.pen.draw((d > 0 ? u" +" : u" ") + number(d), at.x, at.y, w.style);
}

void writeDamage(Writer& w, const Described& d)
{
    const Creature& player = *d.player;
    // Both damages are rounded before they are compared, so the difference agrees with the number
    // shown: 10.04 against 9.96 shows 10 and no difference.
    const float damage = roundToTenth(weaponDamage(d.item, player));
    w.style.colour = cyan;
    w.size(15);
    const quoral::Vector2f end = w.draw(u"DAMAGE " + number(damage));
    if (d.compare)
        writeComparison(w, end, damage, roundToTenth(weaponDamage(*d.compare, player)));
    w.advance(20);
    const float upgrade = roundToTenth(upgradeDamageBonus(d.item, player));
    if (upgrade > 0) {
        // Draws the bonus closer to its damage line, 18 units below it instead of 20; whatever
        // follows moves up with it.
        w.cursor.y -= 2 * w.scale;
        w.style.colour = magenta;
        w.size(12);
        w.draw(u"+DAMAGE " + number(upgrade));
        w.advance(20);
    }
}

void writeStats(Writer& w, const Described& d)
{
    // One row of the stat table. The threshold is held against the raw value, before the factor:
    // 0.001 with a factor of 100 means 0.1%.
    struct Stat {
        const char16_t* label;
        float (*value)(const Item&, const Creature&);
        float factor;
        bool percent;
        float threshold;
        float size;
        Vector4f colour;
        float advance;
    };
    const Stat stats[] = {
        {u"ARMOR ", armorBonus, 1, false, 0.1f, 15, cyan, 20},
        {u"RESISTANCE ", resistanceBonus, 1, false, 0.1f, 15, cyan, 20},
        {u"HP ", hitPointBonus, 1, false, 0.1f, 15, lilac, 16},
        {u"HASTE ", hasteBonus, 100, true, 0.001f, 12, lilac, 16},
        {u"CRITICAL ", criticalBonus, 100, true, 0.001f, 12, lilac, 16},
        {u"REGENERATION ", regenerationBonus, 100, true, 0.001f, 12, lilac, 16},
    };
    const Creature& player = *d.player;
    for (const Stat& stat : stats) {
        const float own = stat.value(d.item, player);
        const float other = d.compare ? stat.value(*d.compare, player) : 0;
        // A stat is also listed when only the compared item has it, so that the loss is seen: 0
        // armor against 5 reads "ARMOR 0 -5". A skipped stat leaves no gap, as the cursor moves
        // only after a drawn line.
        if (own < stat.threshold && !(d.compare && other >= stat.threshold))
            continue;
        // A haste of 0.05 becomes 5 here and is written "HASTE 5%".
        const float shown = roundToTenth(stat.factor * own);
        w.size(stat.size);
        w.style.colour = stat.colour;
        const quoral::Vector2f end = w.draw(stat.label + number(shown) + (stat.percent ? u"%" : u""));
        if (d.compare)
            writeComparison(w, end, shown, roundToTenth(stat.factor * other));
        w.advance(stat.advance);
    }
}

// What a potion, a void stone or an elixir does.
void writeEffects(Writer& w, const Item& item)
{
    if (item.type == 1 && healAmount(item) >= 0.1f) {
        std::ostringstream s;
        s << "Restores health over " << healDuration(item) / 1000 << " seconds";
        w.style.colour = green;
        w.draw(widen(s.str()));
        w.advance(16);
    }
    // Despite its name the call gives a number, the share of extra damage: 0.05 is written as 5%,
    // and 0 or less draws no line.
    if (const float bane = isVoidStone(item); bane > 0) {
        w.style.colour = orange;
        w.draw(u"Increases damage against demons by " + number(roundToTenth(100 * bane)) + u"%");
        w.advance(16);
    }
    if (item.type == 28) {
        static const char16_t* const elixirs[] = {
            u"HP +20%",
            u"DAMAGE +20%",
            u"ARMOR +20%",
            u"RESISTANCE +20%",
            u"A refreshing drink that helps against extreme heat.",
            u"A warming drink that helps against extreme coldness.",
            u"A very healthy drink that helps against toxic environments.",
        };
        w.style.colour = violet;
        // The longer descriptions may wrap, so the duration line is placed from the last line's y.
        // A subtype outside 0 to 6 draws an empty text, and the duration still follows.
        w.cursor.y = w.draw(item.subtype >= 0 && item.subtype < 7 ? elixirs[item.subtype] : u"").y + 20 * w.scale;
        w.style.colour = cyan;
        w.draw(u"Effect lasts 10 Minutes");
        w.advance(16);
    }
}

} // namespace item_tooltip

using namespace item_tooltip;

bool isSpecialItem(const Item& item)
{
    if (!isEquipmentType(item.type))
        return false;
    // Rarity 2 gives a step of 30: modifier 60 is special, 61 is not. Modifier 0 is special at
    // each of these steps.
    const uint32_t step = uint32_t(item.rarity) * 10u + 10u;
    return uint32_t(item.modifier) % step == 0;
}

// Every field of the style is set before the text is drawn, so nothing an earlier draw left on the
// widget shows in this one.
quoral::Vector2f WidgetTooltipPen::draw(const std::u16string& text, float x, float y, const TooltipStyle& style)
{
    widget.setFont(style.font);
    widget.setTextColor(style.colour);
    widget.setTextFlags(style.flags);
    widget.setLineSpacing(style.lineSpacing);
    widget.setTextSize(style.size);
    widget.setOutlineColor(style.outlineColour);
    widget.setOutlineWidth(style.outline);
    widget.setWrapWidth(style.wrapWidth);
    return widget.drawText(text, x, y);
}

quoral::Vector2f writeItemTooltip(TooltipPen& pen, const TooltipSources& sources, const Item& item, int32_t x,
                                  int32_t y, float scale, int32_t wrapWidth, bool showName, bool showClasses,
                                  const GroundItem* ground, const Item* compare)
{
    Writer w{pen, scale, quoral::Vector2f(float(x), float(y)), {}};
    const Creature* player = sources.player;
    // Without a player the regional rarity and the name's colour are worked out for land (0, 0).
    const int32_t landX = player ? player->entity.currentLand[0] : 0;
    const int32_t landY = player ? player->entity.currentLand[1] : 0;
    const Described d{item, sources, player, landX, landY,
                      isSpecialItem(item), rarityInRegion(item, landX, landY), compare};
    const int type = item.type;

    setBaseStyle(w, wrapWidth);
    if (showName)
        writeName(w, d);
    if (type == 23)
        writeRealm(w, d);
    if (type == 2 || isEquipmentType(type) || type == 15 || type == 22 || type == 24 || type == 30)
        writeOrigin(w, d);
    writeArtifactEffectAndRank(w, item);
    // An owner key of 0 stands for no owner and gets no line.
    if (ground && ground->ownerKey != 0)
        writeGroundOwner(w, *ground, player);
    if (showClasses)
        writeUsableClasses(w, d);
    // For type 20 the subtype is read as a creature race.
    if (type == 20 && isRidableRace(item.subtype)) {
        w.style.colour = lilac;
        w.draw(u"Ridable");
        w.advance(14);
    }
    if (type == 3 && player)
        writeDamage(w, d);
    if (player)
        writeStats(w, d);
    // The stats may end at size 15 and writeEffects sets no size of its own.
    w.size(12);
    writeEffects(w, item);
    return w.cursor;
}

} // namespace zarn
