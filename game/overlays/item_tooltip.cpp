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

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Numbers as a stream writes them by default: up to six significant digits.
std::u16string number(float value)
{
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

    quoral::Vector2f draw(const std::u16string& text) { return pen.draw(text, cursor.x, cursor.y, style); }
    void advance(float n) { cursor.y += n * scale; }
    void size(float n) { style.size = n * scale; }
};

} // namespace item_tooltip

using namespace item_tooltip;

bool isSpecialItem(const Item& item)
{
    if (!isEquipmentType(item.type))
        return false;
    const uint32_t step = uint32_t(item.rarity) * 10u + 10u;
    return uint32_t(item.modifier) % step == 0;
}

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
    const int32_t landX = player ? player->entity.currentLand[0] : 0;
    const int32_t landY = player ? player->entity.currentLand[1] : 0;
    const bool special = isSpecialItem(item);
    const int type = item.type;
    const int rarity = item.rarity;
    const int regional = rarityInRegion(item, landX, landY);

    std::u16string line = (sources.itemName ? sources.itemName(item) : u"") + (special ? u"+" : u"");
    w.style.font = interfaceFontName;
    w.style.lineSpacing = 1;
    w.size(12);
    w.style.outline = 3;
    w.style.outlineColour = black;
    w.style.flags = 0x10;
    w.style.wrapWidth = float(wrapWidth);

    // Name.
    if (showName) {
        w.size(15);
        w.style.outline = 4;
        w.style.colour = nameColor(item, landX, landY);
        w.cursor.y = w.draw(line).y + 24 * scale;
        w.size(12);
        w.style.outline = 3;
    }

    // Realm of an artifact.
    if (type == 23) {
        const int32_t seed = item.extra;
        w.style.colour = gold;
        line = sources.realmName ? sources.realmName(realmFactionKind(seed), uint32_t(seed)) : u"";
        w.draw(line);
        w.advance(24);
    }

    // Stars and the name of origin.
    const bool hasOrigin = type == 2 || isEquipmentType(type) || type == 15 || type == 22 || type == 24 || type == 30;
    if (hasOrigin) {
        if (isEquipmentType(type)) {
            w.size(18);
            w.style.colour = darkGrey;
            w.draw(std::u16string(size_t(rarity + 1), u'\u00b1'));
            w.style.colour = rarityColor(regional);
            w.draw(regional >= 0 ? std::u16string(size_t(regional + 1), u'\u00b1') : u"");
            w.style.outlineColour = black;
            w.advance(24);
        }
        w.size(12);
        w.style.colour = regional == rarity ? gold : lightGrey;
        const int32_t biome = sources.biomeKind ? sources.biomeKind(item.cellX, item.cellY) : 0;
        const std::u16string person = generateCreatureName(hashAt(item.cellX, item.cellY), -1);
        line = (sources.originName ? sources.originName(biome, person) : u"") + (special ? u"+" : u"");
        w.draw(line);
        w.advance(24);
    }

    // Artifact effect and rank: the cursor stays.
    if (type == 23) {
        static const char16_t* const effects[] = {
            u"You can climb faster.",           u"Increases swimming speed.",
            u"You consume less stamina when diving.", u"Increases riding speed.",
            u"Increases hang gliding speed.",   u"Increases sailing speed.",
            u"Increases the radius of your lamp."};
        const int skill = artifactSkill(item);
        w.style.colour = mint;
        w.draw(skill >= 0 && skill < 7 ? effects[skill] : u"");
    }
    if (type == 24 && item.subtype == 4) {
        std::ostringstream s;
        s << "RANK " << uint32_t(item.modifier) + 1u;
        w.style.colour = paleGold;
        w.draw(widen(s.str()));
    }

    // Whose it is, on the ground.
    if (ground && ground->ownerKey != 0) {
        w.style.colour = player && ground->ownerKey == player->entity.ownerKey ? white : red;
        w.size(9);
        w.style.outline = 2;
        w.draw(u"");
        w.advance(20);
    }

    // Classes that may use it.
    if (showClasses) {
        w.size(12);
        w.style.outline = 3;
        const int classId = player ? player->entity.classId : 0;
        if (!usableByClass(item, classId)) {
            static const char16_t* const names[] = {u"Warrior ", u"Ranger ", u"Mage ", u"Rogue "};
            line.clear();
            for (int c = 1; c <= 4; ++c)
                if (usableByClass(item, c))
                    line += names[c - 1];
            w.style.colour = red;
            w.draw(line);
            w.advance(20);
        }
    }

    if (type == 20 && isRidableRace(item.subtype)) {
        w.style.colour = lilac;
        w.draw(u"Ridable");
        w.advance(14);
    }

    // A value, then how it compares, on the same line.
    auto compareWith = [&](quoral::Vector2f pen, float own, float other) {
        const float d = roundToTenth(own - other);
        if (d == 0)
            return;
        w.size(12);
        w.style.colour = d > 0 ? better : worse;
        w.pen.draw((d > 0 ? u" +" : u" ") + number(d), pen.x, pen.y, w.style);
    };

    if (type == 3 && player) {
        const float damage = roundToTenth(weaponDamage(item, *player));
        w.style.colour = cyan;
        w.size(15);
        const quoral::Vector2f end = w.draw(u"DAMAGE " + number(damage));
        if (compare)
            compareWith(end, damage, roundToTenth(weaponDamage(*compare, *player)));
        w.advance(20);
        const float upgrade = roundToTenth(upgradeDamageBonus(item, *player));
        if (upgrade > 0) {
            w.cursor.y -= 2 * scale;
            w.style.colour = magenta;
            w.size(12);
            w.draw(u"+DAMAGE " + number(upgrade));
            w.advance(20);
        }
    }

    if (player) {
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
        for (const Stat& stat : stats) {
            const float own = stat.value(item, *player);
            const float other = compare ? stat.value(*compare, *player) : 0;
            if (own < stat.threshold && !(compare && other >= stat.threshold))
                continue;
            const float shown = roundToTenth(stat.factor * own);
            w.size(stat.size);
            w.style.colour = stat.colour;
            const quoral::Vector2f end =
                w.draw(stat.label + number(shown) + (stat.percent ? u"%" : u""));
            if (compare)
                compareWith(end, shown, roundToTenth(stat.factor * other));
            w.advance(stat.advance);
        }
    }

    w.size(12);
    if (type == 1 && healAmount(item) >= 0.1f) {
        std::ostringstream s;
        s << "Restores health over " << healDuration(item) / 1000 << " seconds";
        w.style.colour = green;
        w.draw(widen(s.str()));
        w.advance(16);
    }
    if (const float bane = isVoidStone(item); bane > 0) {
        w.style.colour = orange;
        w.draw(u"Increases damage against demons by " + number(roundToTenth(100 * bane)) + u"%");
        w.advance(16);
    }
    if (type == 28) {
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
        w.cursor.y = w.draw(item.subtype >= 0 && item.subtype < 7 ? elixirs[item.subtype] : u"").y + 20 * scale;
        w.style.colour = cyan;
        w.draw(u"Effect lasts 10 Minutes");
        w.advance(16);
    }
    return w.cursor;
}

} // namespace zarn
