/*
 * Checks the preview rows without reading pixels: first the text lines as plain functions, then
 * the posing and turning as steps of elapsed milliseconds, and last a render call on real rows.
 * The posing functions carry their state in the creature or in the angle passed in, so frames are
 * simulated by calling them repeatedly with 16 ms.
 */
#include "../input/built_interface.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "interface/selection/preview_rows.h"
#include "render/models/sprite.h"

#include <cmath>
#include <memory>

namespace preview_rows_test {

TEST(PreviewRows, LinesOfACharacterAndAWorld)
{
    // Races 13 and 14 share one name. An unknown race or class yields an empty word but keeps its
    // space, hence the double space for race 6 and the trailing one for class 0.
    const struct {
        int32_t level, race, classId;
        std::u16string line;
    } levels[] = {{4, 13, 1, u"LV 4 Frogman Warrior"}, {4, 14, 1, u"LV 4 Frogman Warrior"},
                  {1, 6, 1, u"LV 1  Warrior"},         {12, 8, 3, u"LV 12 Lizardman Mage"},
                  {7, 16, 0, u"LV 7 Undead "},         {2, 0, 4, u"LV 2 Elf Rogue"},
                  {3, 17, 9, u"LV 3  "}};
    for (const auto& c : levels)
        EXPECT_EQ(zarn::characterLevelLine(c.level, c.race, c.classId), c.line) << c.race << " " << c.classId;

    // Classes 1 to 4 have specializations 0 and 1; anything else leaves the label with nothing
    // after it.
    const struct {
        int32_t classId, specialization;
        std::u16string line;
    } specialisations[] = {{1, 0, u"Specialization: Berserker"}, {1, 1, u"Specialization: Guardian"},
                 {2, 1, u"Specialization: Scout"},      {3, 0, u"Specialization: Fire Mage"},
                 {4, 1, u"Specialization: Ninja"},      {5, 0, u"Specialization: "},
                 {0, 1, u"Specialization: "},           {2, 2, u"Specialization: "}};
    for (const auto& c : specialisations)
        EXPECT_EQ(zarn::specializationLine(c.classId, c.specialization), c.line);

    // Areas print with six significant digits, so 1234567 turns to exponent form while 42 stays
    // plain.
    EXPECT_EQ(zarn::exploredLine(1234567), u"Explored: 1.23457e+06 km\u00b2");
    EXPECT_EQ(zarn::exploredLine(0), u"Explored: 0 km\u00b2");
    EXPECT_EQ(zarn::exploredLine(42), u"Explored: 42 km\u00b2");
    EXPECT_EQ(zarn::seedLine(-5), u"Seed: -5");
    EXPECT_EQ(zarn::seedLine(2147483647), u"Seed: 2147483647");
    // Saved names are bytes: each becomes one character.
    EXPECT_EQ(zarn::widenBytes("Ab\xe9"), std::u16string(u"Ab\u00e9"));
}

TEST(PreviewRows, AHoveredRowTurnsAtFiftyDegreesASecondAndEasesBackTheShortWay)
{
    zarn::Creature c(1);
    // These start away from zero so that the checks after the loop prove the pose resets them.
    c.entity.action = 20;
    c.entity.stunTimer = 500;
    c.entity.actionVariant = 7;
    c.entity.physicsFlags = 3;
    for (int i = 0; i < 125; ++i) // 2 s
        zarn::poseCharacterPreview(c, 16, true);
    // 125 frames of 16 ms make 2 s, and 50 degrees a second downward gives -100.
    EXPECT_NEAR(c.entity.rotation[2], -100, 1e-3);
    EXPECT_EQ(c.entity.action, 0);
    EXPECT_EQ(c.entity.stunTimer, 0);
    EXPECT_EQ(c.entity.actionVariant, 0);
    EXPECT_EQ(c.entity.physicsFlags, 0u);
    EXPECT_FLOAT_EQ(c.walkWeight, 0.2f);
    EXPECT_NEAR(c.entity.acceleration[1], 8, 0.5);
    EXPECT_NEAR(c.entity.velocity[1], 3, 0.2);
    EXPECT_NEAR(c.walkPhase, 2000 * 0.0075f, 1e-3);

    // Left alone it turns back toward 0, shrinking the angle every frame.
    float last = c.entity.rotation[2];
    for (int i = 0; i < 50; ++i) {
        zarn::poseCharacterPreview(c, 16, false);
        // The comparison is strict, so the angle must still be short of 0 after all 50 frames, 800
        // ms in total.
        EXPECT_GT(c.entity.rotation[2], last);
        last = c.entity.rotation[2];
    }
    EXPECT_LT(c.walkWeight, 0.2f);

    // Turned past the half way (−250 is 110 short of a whole turn) it goes on
    // round rather than back.
    EXPECT_LT(zarn::turnWorldPreview(-250, 16, false), -250);
    // The step from -250 heads for -360 but may not reach it in one frame.
    EXPECT_GT(zarn::turnWorldPreview(-250, 16, false), -360);
    // Nearly opposite: straight back to the start.
    EXPECT_EQ(zarn::turnWorldPreview(-180, 16, false), 0);
    // Hovering turns by rate times time even in one long step: 10 - 50 * 2 = -90.
    EXPECT_FLOAT_EQ(zarn::turnWorldPreview(10, 2000, true), -90);
}

TEST(PreviewRows, RowsDrawWithoutARendererOrAThumbnail)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Creature hero(1);
    zarn::setEntityName(hero.entity.name, "Ravik");
    zarn::WorldInfo world;
    world.name = "home";
    world.seed = 77;
    std::unique_ptr<zarn::Creature> none;
    b.ui.rebuildCharacterRows({&hero});
    b.ui.rebuildWorldRows({&world});
    b.ui.characterSelectionRoot->setVisible(true);
    b.ui.worldSelectionRoot->setVisible(true);
    b.engine().lastStep = 16;
    for (zarn::BaseWidget* row : b.ui.characterRows)
        row->render();
    // World rows are kept as nodes, so the widget is reached through them, while character rows
    // are the widgets themselves.
    for (quoral::Node* node : b.ui.worldRows)
        node->widget->render();
    EXPECT_EQ(hero.entity.action, 0);
    // Nothing hovers over the row, so its angle must stay exactly at the 0 it started from.
    EXPECT_EQ(static_cast<zarn::WorldPreviewWidget*>(b.ui.worldRows[0]->widget)->rotation, 0);
}

} // namespace preview_rows_test
