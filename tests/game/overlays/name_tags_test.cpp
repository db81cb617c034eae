/*
 * Follows a creature's tag from the choice of its template, through the texts it carries, to the
 * placed node and its position in the window. The first tests call the choosing and text functions
 * directly, with tables and hand-made creatures. The placement test builds the real interface and
 * puts tags made from its templates under lifeBars, and the last one runs the game's own tag pass
 * with a camera set by hand.
 */
#include "game/overlays/name_tags.h"

#include "../../interface/gui_content_fixture.h"
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "interface/interface.h"
#include "quoral/keyables/transformation.h"
#include "quoral/shapes/text_shape.h"
#include "tests/game/played_game.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <cstring>

namespace name_tags_test {

// Hovering gives the full template at any health and at the far distance of 9999 used here.
// Without it a tag needs a wound and a squared distance below 1600, and is then the small one.
TEST(NameTags, TemplateChoice)
{
    struct Case {
        uint8_t kind;
        bool team, hovered, wounded;
        // In blocks squared, so no root is needed: 40 blocks is 1600, where the small tag ends,
        // and 1599 still has it.
        float distanceSquared;
        // Null stands for no tag at all.
        const char16_t* expected;
    };
    const Case cases[] = {
        {1, false, true, false, 9999, u"enemylifebar"},
        {1, true, true, false, 9999, u"neutrallifebar"},
        {7, false, true, false, 9999, u"staticlifebar"},
        {3, false, true, false, 9999, u"friendlifebar"},
        {8, false, true, false, 9999, u"friendlifebar"},
        {1, false, false, false, 100, nullptr},  // full health, not hovered
        {1, false, false, true, 100, u"enemylifebar:small"},
        {1, true, false, true, 100, u"neutrallifebar:small"},
        {7, false, false, true, 1599, u"staticlifebar:small"},
        {0, false, false, true, 100, u"friendlifebar:small"},
        {1, false, false, true, 1600, nullptr},  // 40 blocks away
        {8, false, false, true, 100, nullptr},   // objects get no small tag
    };
    for (const Case& c : cases) {
        const char16_t* got = zarn::nameTagTemplate(c.kind, c.team, c.hovered, c.wounded, c.distanceSquared);
        // Null is handled apart because a string cannot be built from a null pointer; the fallback
        // text below guards the other side in the same way.
        if (!c.expected)
            EXPECT_EQ(got, nullptr) << int(c.kind) << " " << c.distanceSquared;
        else
            EXPECT_EQ(std::u16string(got ? got : u"(none)"), std::u16string(c.expected))
                << int(c.kind) << " " << c.distanceSquared;
    }
}

TEST(NameTags, OccupationLabels)
{
    // The leading space of 130 belongs to the expected value. 158 lies between known values but
    // has no label, just like a class outside the range.
    const std::pair<int32_t, std::u16string> labels[] = {
        {128, u"[Item Vendor]"},   {129, u"[Weapon Vendor]"},  {130, u" [Armor Vendor]"},
        {131, u"[Analyzer]"},      {132, u"[Innkeeper]"},      {133, u"[Smith]"},
        {134, u"[Carpenter]"},     {135, u"[Tailor]"},         {136, u"[Archaeologist]"},
        {137, u"[Alchemist]"},     {154, u"[Flight Master]"},  {155, u"[Guild Receptionist]"},
        {156, u"[Gem Trader]"},    {157, u"[Shop Supplier]"},  {159, u"[Master Sailor]"},
        {160, u"[Master Glider]"}, {158, u""},                 {1, u""},
    };
    for (const auto& [classByte, label] : labels)
        EXPECT_EQ(zarn::occupationLabel(classByte), label) << classByte;
}

// Stub sources with predictable answers. The faction is written as one character added to '0', so
// it reads properly for 0 to 9: 3 gives "Faction3".
zarn::NameTagNames names()
{
    zarn::NameTagNames n;
    n.factionName = [](int32_t faction, int64_t, int32_t) { return u"Faction" + std::u16string(1, char16_t(u'0' + faction)); };
    n.kindName = [](int32_t) { return std::u16string(u"Goblin"); };
    return n;
}

TEST(NameTags, NameInfoAndHitPointLines)
{
    zarn::Creature player(7);
    player.entity.kind = 0;
    player.entity.level = 12;
    zarn::setEntityName(player.entity.name, "Ada");
    // The fractional part separates two rules: the text cuts the value down to 55, while the bar's
    // fraction is still worked out from 55.9.
    player.entity.health = 55.9f;
    zarn::NameTagTexts t = zarn::nameTagTexts(player, names(), true);
    EXPECT_EQ(t.name, u"Ada");
    EXPECT_EQ(t.info, u"LV 12 Goblin");
    EXPECT_EQ(t.infoColour, quoral::Vector4f(0, 0.8f, 1, 1));
    EXPECT_EQ(t.hitPoints, u"55/" + [&] {
        const std::string m = std::to_string(int32_t(player.maxHitPoints()));
        return std::u16string(m.begin(), m.end());
    }());
    EXPECT_FLOAT_EQ(t.fraction, 55.9f / player.maxHitPoints());
    EXPECT_EQ(t.faction, u"");

    zarn::Creature boss(8);
    boss.entity.kind = 1;
    // For this boss, level 2 appears as three marks and the colour of rarity 2 instead of an "LV"
    // text.
    boss.entity.level = 2;
    boss.entity.appearance.flags = 0x200 | 0x4000000;
    t = zarn::nameTagTexts(boss, names(), true);
    EXPECT_FALSE(t.name.empty()); // generated for a boss
    EXPECT_EQ(t.info, u"Possessed Goblin \u00b1\u00b1\u00b1");
    EXPECT_EQ(t.infoColour, zarn::rarityColor(2));
    // With the last argument false the marks go, and the rest of the line stays.
    EXPECT_EQ(zarn::nameTagTexts(boss, names(), false).info, u"Possessed Goblin");

    zarn::Creature trader(9);
    trader.entity.kind = 6;
    trader.entity.faction = 3;
    trader.entity.classId = 130;
    t = zarn::nameTagTexts(trader, names(), true);
    EXPECT_EQ(t.faction, u"[Faction3] [Armor Vendor]");
    EXPECT_EQ(t.name, u""); // no name of its own, neither boss nor character
    EXPECT_EQ(t.infoColour, quoral::Vector4f(1, 1, 1, 1));

    // Class 3 together with flag 0x40 turns the faction line into a class title; no faction is set
    // here, and none appears in the text.
    zarn::Creature master(10);
    master.entity.kind = 3;
    master.entity.classId = 3;
    master.entity.appearance.flags = 0x40;
    EXPECT_EQ(zarn::nameTagTexts(master, names(), true).faction, u"[Mage Master]");
}

TEST(NameTags, ASmallTagShowsOnlyItsBarAndHitPoints)
{
    // Declared before the interface, so it is destroyed after it, and the engine it lends lasts
    // long enough.
    GuiContent content;
    zarn::Interface ui{nullptr};
    // Keeps whatever build() prints out of the test log; the matching Get call ends the capture.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ui.build(*content.engine, {}));
    testing::internal::GetCapturedStdout();

    zarn::NameTagTexts texts;
    // The upper lines get texts although the small tag must not show them, so an invisible child
    // cannot be put down to missing text.
    texts.name = u"Bob";
    texts.info = u"Goblin";
    texts.faction = u"[Smith]";
    texts.hitPoints = u"30/120";
    texts.fraction = 0.25f;
    quoral::Node* small = zarn::placeNameTag(zarn::lifeBarTemplate(ui, u"enemylifebar:small"), ui.lifeBars, texts,
                                             false, false, 300, 200);
    ASSERT_NE(small, nullptr);
    for (const char16_t* hidden : {u"rarename", u"info", u"faction"})
        if (quoral::Node* child = small->find(hidden)) {
            // Narrows the first four characters for the failure message. The shortest name,
            // "info", has exactly four, so the range stays inside each literal.
            EXPECT_FALSE(child->isVisible()) << std::string(hidden, hidden + 4);
        }
    EXPECT_EQ(small->getText(u"text", false), u"30/120");
    // The first matrix element is the horizontal scale. The two bars share the width: 0.25 for the
    // life left and 1 - 0.25 = 0.75 for the rest.
    EXPECT_FLOAT_EQ(small->find(u"bar")->transformation->deformation.currentValue().m[0], 0.25f);
    EXPECT_FLOAT_EQ(small->find(u"bar2")->transformation->deformation.currentValue().m[0], 0.75f);
    // The template keeps its own look.
    EXPECT_TRUE(ui.enemyLifeBarSmall->find(u"bar")->transformation->deformation.currentValue().m[0] == 1.0f);

    quoral::Node* full = zarn::placeNameTag(zarn::lifeBarTemplate(ui, u"enemylifebar"), ui.lifeBars, texts, true,
                                            false, 300, 200);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getText(u"rarename", false), u"Bob");
    EXPECT_EQ(full->getText(u"faction", false), u"[Smith]");
    EXPECT_EQ(full->getText(u"info", false), u"Goblin");
    // A faction line lifts the three upper lines by 12 units.
    const float templateY = ui.enemyLifeBar->find(u"info")->transformation->translation.currentValue().y;
    EXPECT_FLOAT_EQ(full->find(u"info")->transformation->translation.currentValue().y, templateY - 12);
    // The small and the full tag: placing adds to lifeBars and does not replace what is there.
    EXPECT_EQ(ui.lifeBars->children.size(), 2u);

    // Each tag draws its own texts, the fill over an outlined text too.
    texts.name = u"Ann";
    quoral::Node* other = zarn::placeNameTag(zarn::lifeBarTemplate(ui, u"enemylifebar"), ui.lifeBars, texts, true,
                                             false, 300, 200);
    ASSERT_NE(other, nullptr);
    // Gathers the text of the name node and then of its direct children, skipping nodes that have
    // no text shape.
    const auto drawnTexts = [](quoral::Node* tag) {
        std::vector<std::u16string> drawn;
        std::vector<quoral::Node*> layers{tag->find(u"rarename")};
        for (quoral::Node* child : layers[0]->children)
            layers.push_back(child);
        for (quoral::Node* layer : layers)
            if (quoral::TextShape* text = layer->textShape())
                drawn.push_back(text->text());
        return drawn;
    };
    // Also keeps the loop below from passing on an empty list.
    ASSERT_EQ(drawnTexts(full).size(), 2u); // the outline and its fill
    for (const std::u16string& drawn : drawnTexts(full))
        EXPECT_EQ(drawn, u"Bob");
    for (const std::u16string& drawn : drawnTexts(other))
        EXPECT_EQ(drawn, u"Ann");
}

// A hovered goblin's tag stands over its head where that shows in the
// window, and is left out where it does not: behind the camera or past an
// edge, whence holding it at the edge would set it in a corner over the
// HUD (the coin counter at the top left). Just under the top edge it is
// kept down on the line the HUD leaves free.
TEST(NameTags, ATagShowsOnlyWhereItsPointIsInTheWindow)
{
    PlayedGame g;
    zarn::Game& game = g.game();
    // Held to the end of the test, as the zones, the creature and the tag pass all work on the
    // world. It is declared after the game and so released before the game goes away.
    std::lock_guard guard(game.world->mainMutex());
    // The camera in the open air of empty zones, looking up: view space is
    // the world's, from the eye, with depth upwards.
    for (int32_t zx = -1; zx <= 1; ++zx)
        for (int32_t zy = -1; zy <= 1; ++zy)
            if (!game.world->findZone(zx, zy))
                game.world->insertZone(new zarn::Zone(game.world, zx, zy));
    const zarn::WorldPosition eye{zarn::fixedFromDouble(32.5), zarn::fixedFromDouble(32.5), zarn::fixedFromInt(60)};
    game.cameraPosition = eye;
    // The frame draws from the origin it keeps on the camera's focus: here the eye.
    game.drawingOriginX = -eye.x;
    game.drawingOriginY = -eye.y;
    game.shakenViewMatrix.setIdentity();
    game.shakenViewMatrix.translate(0, 0, -float(zarn::fixedToDouble(eye.z)));
    // A quarter turn of view has a half-angle tangent of 1, so at a depth of 10 the window reaches
    // 10 blocks up and down and 10 * 1280 / 720, about 17.8, to either side.
    game.projectionMatrix.setPerspective(1.5707964f, 1280.0f / 720.0f, 0.1f, 500.0f);

    auto* goblin = new zarn::Creature(5150);
    goblin->entity.kind = 1;
    // The world takes ownership; the raw pointer stays usable while the creature remains in it.
    game.world->addCreature(std::unique_ptr<zarn::Creature>(goblin));
    game.hoveredCreatureId = goblin->id;
    // The tag's point lies this far above the creature's position.
    const float lift = 0.5f * goblin->bodySize()[2] - 0.25f;

    struct Case {
        const char* where;
        float across, up; // view x and y at a depth of 10 blocks
        float depth;
        bool shown;
        float windowY; // where shown
    };
    const float f = 1280.0f / 720.0f;
    // Divide by the half extents to see each case. Up 9.5 is 0.95 of the way to the top, 360 - 342
    // = 18 units down, yet 50 is expected because the tag is held lower. Up 15 is 1.5 and across
    // 14 * f is 1.4, both outside.
    const Case cases[] = {
        {"the middle", 0, 0, 10, true, 360},
        {"just under the top edge", 0, 9.5f, 10, true, 50},
        {"above the top edge", 0, 15, 10, false, 0},
        {"past the top left corner", -10.7f * f, 16, 10, false, 0},
        {"past the left edge", -14 * f, 0, 10, false, 0},
        {"past the right edge", 14 * f, 0, 10, false, 0},
        {"below the bottom edge", 0, -12, 10, false, 0},
        {"behind the camera", 0, 0, -10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        zarn::WorldPosition at = eye;
        at.x += zarn::fixedFromDouble(c.across);
        at.y += zarn::fixedFromDouble(c.up);
        // The camera looks along world z, so the lift lies along the depth. Taking it off puts the
        // tag's point, not the creature's position, at the depth the case names.
        at.z += zarn::fixedFromDouble(c.depth - lift);
        // Both positions are set together, so the pass sees the same place whichever one it reads.
        goblin->entity.position = goblin->displayPosition = at;
        game.drawNameTags({{goblin, 100.0f, false}});
        // The count stays at 1 after the second shown case, so a pass does not pile its tag onto
        // the previous one. The check also guards the access to the first child below.
        ASSERT_EQ(g.ui().lifeBars->children.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        const quoral::Node* tag = g.ui().lifeBars->children[0];
        const quoral::Vector2f& moved = tag->transformation->translation.currentValue();
        const quoral::Vector2f& pivot = tag->transformation->pivot.currentValue();
        // Translation plus pivot is the tag's point in the window. Both shown cases have 0 across,
        // hence the middle of 1280.
        EXPECT_NEAR(moved.x + pivot.x, 640, 1);
        EXPECT_NEAR(moved.y + pivot.y, c.windowY, 1);
    }
}

} // namespace name_tags_test
