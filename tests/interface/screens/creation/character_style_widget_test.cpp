// The character creation panel: choices cycle and wrap, reach the local
// player at once, and the palette's cells, hover and click.
#include "core/records/appearance.h"
#include "core/records/creature.h"
#include "interface/screens/creation/character_style_widget.h"
#include "interface/screens/screen_buttons.h"
#include "quoral/keyables/transformation.h"
#include "quoral/widgets/widget.h"
#include "tests/interface/screens/screen_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;

struct StyleRig {
    ScreenRig s;
    CharacterStyleWidget& panel() { return *s.ui().characterStyleWidget; }
    Creature& player() { return *s.rig.world.localPlayer; }
    StyleRig()
    {
        panel().resetChoices();
        panel().applyToPreview();
    }
};

TEST(CharacterStyleWidget, ChoicesCycleWrapAndShapeTheLocalPlayer)
{
    StyleRig r;
    CharacterStyleWidget& panel = r.panel();
    ASSERT_NE(panel.raceLeft, nullptr);
    EXPECT_EQ(r.player().entity.race, 2);
    EXPECT_EQ(r.player().entity.classId, 1);

    // Race and class wrap at both ends; either gender arrow flips.
    pressButton(panel.raceLeft, quoral::eventLeftPress);
    EXPECT_EQ(panel.raceChoice, 7);
    EXPECT_EQ(r.player().entity.race, 13);
    pressButton(panel.raceRight, quoral::eventLeftPress);
    EXPECT_EQ(r.player().entity.race, 2);
    pressButton(panel.classLeft, quoral::eventLeftPress);
    EXPECT_EQ(r.player().entity.classId, 4);
    pressButton(panel.classRight, quoral::eventLeftPress);
    EXPECT_EQ(r.player().entity.classId, 1);
    pressButton(panel.genderRight, quoral::eventLeftPress);
    EXPECT_EQ(r.player().entity.race, 3);
    pressButton(panel.genderLeft, quoral::eventLeftPress);
    EXPECT_EQ(r.player().entity.race, 2);

    // A male lizard has two faces: number 2 → right → number 1, and back.
    panel.raceChoice = 5;
    panel.faceChoice = 1;
    panel.applyToPreview();
    pressButton(panel.faceRight, quoral::eventLeftPress);
    EXPECT_EQ(panel.faceChoice, 0);
    pressButton(panel.faceLeft, quoral::eventLeftPress);
    EXPECT_EQ(panel.faceChoice, 1);

    // A male human with haircut 15 who becomes a male dwarf (3 haircuts)
    // starts again at the first, not the last.
    panel.raceChoice = 0;
    panel.haircutChoice = 14;
    panel.applyToPreview();
    EXPECT_EQ(panel.haircutChoice, 14);
    panel.raceChoice = 2;
    panel.applyToPreview();
    EXPECT_EQ(panel.haircutChoice, 0);
    EXPECT_EQ(r.player().entity.race, 9);
    pressButton(panel.haircutLeft, quoral::eventLeftPress);
    EXPECT_EQ(panel.haircutChoice, 2);

    // The look record and the models the creature is built from agree with
    // the panel's ranges for every playable race and gender.
    for (int32_t race = 0; race < 8; ++race)
        for (int32_t gender = 0; gender < 2; ++gender) {
            panel.raceChoice = race;
            panel.genderChoice = gender;
            panel.faceChoice = 1;
            panel.haircutChoice = 1;
            panel.applyToPreview();
            const int32_t id = raceIdOfChoice(race, gender);
            const LookRanges ranges = lookRanges(id);
            ASSERT_EQ(r.player().entity.race, id);
            const LookRecord& look = r.player().player->look;
            EXPECT_EQ(look.raceChoice, race);
            EXPECT_EQ(look.gender, gender);
            EXPECT_EQ(r.player().entity.appearance.partModels[kModelHead], ranges.firstFace + 1) << id;
            EXPECT_EQ(r.player().entity.appearance.partModels[kModelHair], ranges.firstHaircut + 1) << id;
        }
    EXPECT_EQ(lookRanges(6).faceCount, 6); // no row of its own: the male human's
    EXPECT_EQ(lookRanges(8).firstHaircut, lookRanges(7).firstHaircut);
}

TEST(CharacterStyleWidget, PaletteShades)
{
    const struct {
        int32_t column, row;
        RgbColor shade;
    } cases[] = {
        {0, 0, {51, 0, 0}},      {0, 6, {255, 191, 191}}, {15, 3, {127, 127, 127}},
        {1, 1, {114, 28, 0}},    {7, 3, {0, 255, 255}},   {10, 5, {127, 127, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paletteShade(c.column, c.row), c.shade) << c.column << "," << c.row;
    int32_t column = -1, row = -1;
    EXPECT_TRUE(CharacterStyleWidget::paletteCellAt(13, 197, column, row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(CharacterStyleWidget::paletteCellAt(284, 315, column, row));
    EXPECT_EQ(column, 15);
    EXPECT_EQ(row, 6);
    EXPECT_FALSE(CharacterStyleWidget::paletteCellAt(100, 316, column, row));
    EXPECT_FALSE(CharacterStyleWidget::paletteCellAt(12, 200, column, row));
}

// The window point of a point in the panel's units from its pivot.
quoral::Vector2f windowPoint(CharacterStyleWidget& panel, float x, float y)
{
    const quoral::Vector2f pivot = panel.node->transformation->pivot.currentValue();
    const quoral::Vector3f p = panel.node->getWorldMatrix().transformPoint(quoral::Vector3f(pivot.x + x, pivot.y + y, 0));
    return {p.x, p.y};
}

TEST(CharacterStyleWidget, HoverPreviewsAColourAndAClickChoosesIt)
{
    StyleRig r;
    CharacterStyleWidget& panel = r.panel();
    r.s.ui().characterCreationRoot->setVisible(true);
    r.s.engine->refreshLayout();
    const RgbColor chosen{255, 200, 50};
    // Right after the reset the creature has white hair; the next drawing,
    // with the mouse off the palette, applies the chosen colour.
    EXPECT_EQ(r.player().player->look.hairColor, RgbColor(255, 255, 255));
    r.s.engine->mouseMove(-500, -500);
    panel.render();
    EXPECT_EQ(r.player().player->look.hairColor, chosen);

    // Over the red column's darkest cell: shown, not chosen.
    const quoral::Vector2f over = windowPoint(panel, 13 + 8, 197 + 8);
    r.s.engine->mouseMove(over.x, over.y);
    const quoral::Vector2f local = panel.getLocalMousePosition();
    ASSERT_NEAR(local.x, 21, 0.5) << "local units from the pivot";
    panel.render();
    EXPECT_EQ(r.player().player->look.hairColor, RgbColor(51, 0, 0));
    EXPECT_EQ(panel.hairColor, chosen);
    // Off the palette again: the chosen colour comes back.
    r.s.engine->mouseMove(-500, -500);
    panel.render();
    EXPECT_EQ(r.player().player->look.hairColor, chosen);

    // A click on a cell chooses it; one below the grid re-applies the
    // chosen colour.
    r.s.engine->mouseMove(over.x, over.y);
    panel.render();
    panel.takeHairColor();
    EXPECT_EQ(panel.hairColor, RgbColor(51, 0, 0));
    const quoral::Vector2f below = windowPoint(panel, 100, 330);
    r.s.engine->mouseMove(below.x, below.y);
    panel.render();
    panel.takeHairColor();
    EXPECT_EQ(panel.hairColor, RgbColor(51, 0, 0));
    EXPECT_EQ(r.player().player->look.hairColor, RgbColor(51, 0, 0));
}

// The middle of a button's widget in window units.
quoral::Vector2f buttonMiddle(quoral::Node* button)
{
    const quoral::Vector2f at = buttonWidget(button)->getAbsolutePosition();
    const quoral::Vector2f size = buttonSize(button);
    return {at.x + size.x * 0.5f, at.y + size.y * 0.5f};
}

// A player aims at the arrow drawn in the middle of a button and at a
// palette cell: the clicks go through the engine's own picking and dispatch.
TEST(CharacterStyleWidget, ArrowsAndPaletteAnswerClicksThroughTheMousePath)
{
    StyleRig r;
    CharacterStyleWidget& panel = r.panel();
    r.s.ui().characterCreationRoot->setVisible(true);
    // The tooltip shows only beside something it describes.
    r.s.ui().previewWidget->node->setVisible(false);
    r.s.ui().relayout(1280, 720);
    r.s.engine->refreshLayout();
    quoral::Engine& engine = *r.s.engine;
    auto click = [&](quoral::Vector2f at) {
        engine.mouseMove(at.x, at.y);
        panel.render();
        engine.leftButtonDown();
        engine.leftButtonUp();
    };
    struct Case {
        const char* name;
        quoral::Node* button;
        int32_t CharacterStyleWidget::*choice;
        int32_t expected;
    };
    const Case cases[] = {
        {"race right", panel.raceRight, &CharacterStyleWidget::raceChoice, 1},
        {"race left", panel.raceLeft, &CharacterStyleWidget::raceChoice, 0},
        {"class left", panel.classLeft, &CharacterStyleWidget::classChoice, 3},
        {"gender right", panel.genderRight, &CharacterStyleWidget::genderChoice, 1},
        {"face right", panel.faceRight, &CharacterStyleWidget::faceChoice, 1},
        // Below the first: the female human's last of nine.
        {"haircut left", panel.haircutLeft, &CharacterStyleWidget::haircutChoice, 8},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.name;
        click(buttonMiddle(c.button));
        EXPECT_EQ(panel.*c.choice, c.expected) << c.name;
    }
    EXPECT_EQ(r.player().entity.race, 3) << "a female human";
    EXPECT_EQ(r.player().entity.classId, 4) << "a rogue";

    click(windowPoint(panel, 13 + 8, 197 + 8));
    EXPECT_EQ(panel.hairColor, RgbColor(51, 0, 0));
    EXPECT_EQ(r.player().player->look.hairColor, RgbColor(51, 0, 0));
}

} // namespace
