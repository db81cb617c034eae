/*
 * Makes the name tag drawn over a creature, in steps that feed one another. nameTagTemplate
 * chooses a life bar by name, lifeBarTemplate finds its node in the interface, nameTagPoint turns
 * a position in view into a screen point, nameTagTexts collects the strings, and placeNameTag
 * clones the node and fills it. No tag is a null pointer, which lifeBarTemplate and placeNameTag
 * accept and pass on. The clone's parts are made its own before they are changed, so that the
 * template stays as it was.
 */
#include "game/overlays/name_tags.h"

#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "interface/interface.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "speech/creature_names.h"

#include <algorithm>
#include <string_view>

namespace zarn {

// The names returned must match the table in lifeBarTemplate. A hovered creature gets a full bar
// whatever its distance or health.
const char16_t* nameTagTemplate(uint8_t kind, bool team, bool hovered, bool wounded, float distanceSquared)
{
    if (hovered) {
        if (kind == 1)
            return team ? u"neutrallifebar" : u"enemylifebar";
        return kind == 7 ? u"staticlifebar" : u"friendlifebar";
    }
    // 1600 is 40 squared, so small bars end at a distance of 40. The negated comparison also
    // refuses a distance that is not a number. Kind 8 has no small bar, though it gets a full one
    // when hovered.
    if (!wounded || !(distanceSquared < 1600) || kind == 8)
        return nullptr;
    if (kind == 1)
        return team ? u"neutrallifebar:small" : u"enemylifebar:small";
    return kind == 7 ? u"staticlifebar:small" : u"friendlifebar:small";
}

std::optional<quoral::Vector2f> nameTagPoint(const quoral::Vector3f& view, const quoral::Matrix& projection,
                                             float width, float height, float top)
{
    // Points behind the eye are refused first, as the projection could mirror them onto the
    // screen.
    if (!(view.z > 0))
        return std::nullopt;
    const quoral::Vector3f p = projection.transformPoint(view);
    // Also refuses the infinities of a point at the eye's own depth.
    if (!(p.x >= -1 && p.x <= 1 && p.y >= -1 && p.y <= 1))
        return std::nullopt;
    // Maps -1..1 to pixels, with y turned over because the screen counts downwards: at 800 by 600
    // the point (0, 0.5) lands on (400, 150). A tag that would lie above top is lowered to it.
    return quoral::Vector2f(width * 0.5f * (1 + p.x), std::max(height * 0.5f * (1 - p.y), top));
}

// The result is appended to the faction line unconditionally, so a class without an occupation
// must give an empty text.
std::u16string occupationLabel(int32_t classByte)
{
    switch (classByte) {
    case 128: return u"[Item Vendor]";
    case 129: return u"[Weapon Vendor]";
    case 130: return u" [Armor Vendor]";
    case 131: return u"[Analyzer]";
    case 132: return u"[Innkeeper]";
    case 133: return u"[Smith]";
    case 134: return u"[Carpenter]";
    case 135: return u"[Tailor]";
    case 136: return u"[Archaeologist]";
    case 137: return u"[Alchemist]";
    case 154: return u"[Flight Master]";
    case 155: return u"[Guild Receptionist]";
    case 156: return u"[Gem Trader]";
    case 157: return u"[Shop Supplier]";
    case 159: return u"[Master Sailor]";
    case 160: return u"[Master Glider]";
    default: return u"";
    }
}

NameTagTexts nameTagTexts(const Creature& creature, const NameTagNames& names, bool showRarity)
{
    const EntityData& e = creature.entity;
    NameTagTexts t;
    // A stored name wins over a generated one. Going through uint8_t keeps bytes above 127 from
    // being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
    const std::string_view own(e.name);
    if (!own.empty()) {
        // One unit per byte, as the name was stored.
        for (char c : own)
            t.name += char16_t(uint8_t(c));
    } else if ((e.appearance.flags & 0x200) != 0 || e.kind == 3) {
        // Made from the low 32 bits of the id and the race; a creature with neither the flag nor
        // kind 3 stays nameless.
        t.name = generateCreatureName(uint32_t(uint64_t(creature.id)), e.race);
    }

    if (e.faction != 0 && names.factionName)
        t.faction = u"[" + names.factionName(e.faction, creature.id, e.race) + u"]";
    // Joined to the faction without a space, as each part brings its own brackets.
    t.faction += occupationLabel(e.classId);
    if ((e.appearance.flags & 0x40) != 0) {
        static const char16_t* const trainers[] = {u"[Warrior Master]", u"[Ranger Master]", u"[Mage Master]",
                                                   u"[Rogue Master]"};
        if (e.classId >= 1 && e.classId <= 4)
            t.faction += trainers[e.classId - 1];
    }

    if (e.kind == 0) {
        const std::string level = "LV " + std::to_string(e.level) + " ";
        t.info = std::u16string(level.begin(), level.end());
    }
    // Stands between the level and the kind's name, so the order of these appends is the order of
    // the words.
    if ((e.appearance.flags & 0x4000000) != 0)
        t.info += u"Possessed ";
    if (names.kindName)
        t.info += names.kindName(e.race);
    if (e.kind == 0) {
        t.infoColour = quoral::Vector4f(0, 0.8f, 1, 1);
    } else if (e.kind == 1 || e.kind == 7) {
        // For these kinds the level serves as the rarity: level 2 gives its colour and three
        // stars. The test for 0 keeps a negative level from becoming a huge count.
        t.infoColour = rarityColor(e.level);
        if (showRarity && e.level >= 0)
            t.info += u" " + std::u16string(size_t(e.level) + 1, u'\u00b1');
    }

    const float maximum = creature.maxHitPoints();
    // Both numbers lose their fractions, so 57.9 of 120 reads "57/120", while the bar's fraction
    // is taken from the full values. A maximum of 0 gives an empty bar instead of a division by
    // zero.
    const std::string hp = std::to_string(int32_t(e.health)) + "/" + std::to_string(int32_t(maximum));
    t.hitPoints = std::u16string(hp.begin(), hp.end());
    t.fraction = maximum > 0 ? e.health / maximum : 0;
    return t;
}

quoral::Node* lifeBarTemplate(const Interface& ui, const char16_t* name)
{
    if (!name)
        return nullptr;
    const std::pair<const char16_t*, quoral::Node*> templates[] = {
        {u"enemylifebar", ui.enemyLifeBar},
        {u"friendlifebar", ui.friendLifeBar},
        {u"staticlifebar", ui.staticLifeBar},
        {u"neutrallifebar", ui.neutralLifeBar},
        {u"enemylifebar:small", ui.enemyLifeBarSmall},
        {u"friendlifebar:small", ui.friendLifeBarSmall},
        {u"staticlifebar:small", ui.staticLifeBarSmall},
        {u"neutrallifebar:small", ui.neutralLifeBarSmall},
    };
    // Compared by content, not by pointer, so equal names from different literals match. The node
    // found may itself be null.
    for (const auto& [templateName, node] : templates)
        if (std::u16string_view(templateName) == name)
            return node;
    return nullptr;
}

namespace name_tags {

// The display is made the child's own first; otherwise hiding it could also hide the template's
// child and that of other tags.
void hideChild(quoral::Node* child)
{
    child->makeDisplayUnique();
    child->setVisible(false);
}

// Starts from the identity so that the factor replaces the template's deformation instead of
// multiplying it. Only the width changes: 0.25 leaves a quarter of the bar.
void scaleFromIdentity(quoral::Node* bar, float f)
{
    if (!bar || !bar->transformation)
        return;
    quoral::Matrix& m = bar->transformation->deformation.currentValue();
    m.setIdentity();
    m.scale(f, 1, 1);
    bar->transformation->update(true);
}

} // namespace name_tags

quoral::Node* placeNameTag(quoral::Node* templ, quoral::Node* parent, const NameTagTexts& texts, bool hovered,
                           bool object, float x, float y)
{
    using namespace name_tags;
    if (!templ || !parent)
        return nullptr;
    quoral::Node* tag = templ->clone(parent);
    // An object can show nothing but its info, and that only while hovered. Other creatures not
    // hovered lose the three descriptive texts and keep the rest, such as the bars.
    for (quoral::Node* child : tag->children) {
        if (object && child->name != u"info")
            hideChild(child);
        else if (!hovered && (child->name == u"rarename" || child->name == u"info" || child->name == u"faction"))
            hideChild(child);
    }
    tag->makeTransformationUnique();
    tag->makeDisplayUnique();
    // Texts and colours are written into shapes, so each shape, the fill layers included, must be
    // the tag's own before the setText calls below.
    for (const char16_t* name : {u"info", u"rarename", u"text", u"faction"}) {
        std::vector<quoral::Node*> found;
        tag->findAll(found, name);
        // An outlined text's fill is a nameless child of the outline.
        for (quoral::Node* node : found) {
            node->makeShapeUnique();
            for (quoral::Node* layer : node->children)
                if (layer->name.empty())
                    layer->makeShapeUnique();
        }
    }
    // scaleFromIdentity writes into these transformations; shared ones would give every tag the
    // last creature's health.
    for (const char16_t* name : {u"bar", u"bar2"})
        if (quoral::Node* bar = tag->find(name))
            bar->makeTransformationUnique();
    tag->setPosition(quoral::Vector2f(x, y), quoral::Vector2f(0, 0));

    tag->setText(u"rarename", texts.name, true);
    tag->setText(u"faction", texts.faction, true);
    // A faction line needs room, so the three texts move up by 12: a y of 30 becomes 18.
    if (!texts.faction.empty())
        for (const char16_t* name : {u"info", u"rarename", u"faction"})
            if (quoral::Node* node = tag->find(name); node && node->transformation) {
                // Made unique before the shift, or each new tag would move the template's texts up
                // by another 12.
                node->makeTransformationUnique();
                quoral::Vector2f& at = node->transformation->translation.currentValue();
                at = quoral::Vector2f(at.x, at.y - 12);
                node->transformation->update(true);
            }
    tag->setText(u"info", texts.info, true);
    tag->setTextColor(u"info", texts.infoColour, true);
    tag->setText(u"text", texts.hitPoints, true);
    // The two bars complement each other: at 0.75 health bar is three quarters wide and bar2 one
    // quarter.
    scaleFromIdentity(tag->find(u"bar"), texts.fraction);
    scaleFromIdentity(tag->find(u"bar2"), 1 - texts.fraction);
    return tag;
}

} // namespace zarn
