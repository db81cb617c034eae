#include "game/overlays/name_tags.h"

#include "../../interface/gui_content_fixture.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "interface/interface.h"
#include "quoral/keyables/transformation.h"
#include "quoral/shapes/text_shape.h"

#include <gtest/gtest.h>

#include <cstring>

namespace name_tags_test {

TEST(NameTags, TemplateChoice)
{
    struct Case {
        uint8_t kind;
        bool team, hovered, wounded;
        float distanceSquared;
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
        if (!c.expected)
            EXPECT_EQ(got, nullptr) << int(c.kind) << " " << c.distanceSquared;
        else
            EXPECT_EQ(std::u16string(got ? got : u"(none)"), std::u16string(c.expected))
                << int(c.kind) << " " << c.distanceSquared;
    }
}

TEST(NameTags, OccupationLabels)
{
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
    boss.entity.level = 2;
    boss.entity.appearance.flags = 0x200 | 0x4000000;
    t = zarn::nameTagTexts(boss, names(), true);
    EXPECT_FALSE(t.name.empty()); // generated for a boss
    EXPECT_EQ(t.info, u"Possessed Goblin \u00b1\u00b1\u00b1");
    EXPECT_EQ(t.infoColour, zarn::rarityColor(2));
    EXPECT_EQ(zarn::nameTagTexts(boss, names(), false).info, u"Possessed Goblin");

    zarn::Creature trader(9);
    trader.entity.kind = 6;
    trader.entity.faction = 3;
    trader.entity.classId = 130;
    t = zarn::nameTagTexts(trader, names(), true);
    EXPECT_EQ(t.faction, u"[Faction3] [Armor Vendor]");
    EXPECT_EQ(t.name, u""); // no name of its own, neither boss nor character
    EXPECT_EQ(t.infoColour, quoral::Vector4f(1, 1, 1, 1));

    zarn::Creature master(10);
    master.entity.kind = 3;
    master.entity.classId = 3;
    master.entity.appearance.flags = 0x40;
    EXPECT_EQ(zarn::nameTagTexts(master, names(), true).faction, u"[Mage Master]");
}

TEST(NameTags, ASmallTagShowsOnlyItsBarAndHitPoints)
{
    GuiContent content;
    zarn::Interface ui{nullptr};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ui.build(*content.engine, {}));
    testing::internal::GetCapturedStdout();

    zarn::NameTagTexts texts;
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
            EXPECT_FALSE(child->isVisible()) << std::string(hidden, hidden + 4);
        }
    EXPECT_EQ(small->getText(u"text", false), u"30/120");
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
    EXPECT_EQ(ui.lifeBars->children.size(), 2u);

    // Each tag draws its own texts, the fill over an outlined text too.
    texts.name = u"Ann";
    quoral::Node* other = zarn::placeNameTag(zarn::lifeBarTemplate(ui, u"enemylifebar"), ui.lifeBars, texts, true,
                                             false, 300, 200);
    ASSERT_NE(other, nullptr);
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
    ASSERT_EQ(drawnTexts(full).size(), 2u); // the outline and its fill
    for (const std::u16string& drawn : drawnTexts(full))
        EXPECT_EQ(drawn, u"Bob");
    for (const std::u16string& drawn : drawnTexts(other))
        EXPECT_EQ(drawn, u"Ann");
}

} // namespace name_tags_test
