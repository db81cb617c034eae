/*
 * Drives the character and world selection lists through the real interface, with no picture
 * drawn. A test rebuilds the rows from borrowed pointers, makes the list's root visible, then
 * feeds mouse events and calls stepSelectionLists, which moves the rows, settles the selection and
 * places the buttons. Mouse moves take their time from an injectable clock, whereas list steps are
 * given their milliseconds directly, so the two can be tested apart. The name and seed rules are
 * checked alone first and again through the create buttons.
 */
#include "../input/built_interface.h"

#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/selection/preview_rows.h"
#include "render/models/sprite.h"
#include "interface/selection/selection_rules.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"

#include <memory>
#include <string>
#include <vector>

namespace selection_lists_test {

constexpr int32_t windowWidth = 1920;
constexpr int32_t windowHeight = 1080;

// Saved characters as the game would hold them.
struct SavedCharacters {
    // Owns the creatures, while list holds plain pointers to them in the same order. Each creature
    // is allocated on its own, so those pointers stay valid as this vector grows, but the struct
    // must outlive the rows' use of them.
    std::vector<std::unique_ptr<zarn::Creature>> owned;
    std::vector<zarn::Creature*> list;
    explicit SavedCharacters(int count)
    {
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<zarn::Creature>(i + 1));
            zarn::setEntityName(owned.back()->entity.name, ("hero" + std::to_string(i)).c_str());
            list.push_back(owned.back().get());
        }
    }
};

std::vector<float> rowYs(const std::vector<zarn::BaseWidget*>& rows)
{
    std::vector<float> ys;
    for (zarn::BaseWidget* row : rows)
        ys.push_back(row->getY());
    return ys;
}

// Gives the first shape in the order collectTextShapes finds them, or an empty string for a node
// without text, so a missing caption fails a comparison instead of crashing.
std::u16string firstText(quoral::Node* node)
{
    std::vector<quoral::TextShape*> shapes;
    zarn::collectTextShapes(node, shapes);
    return shapes.empty() ? u"" : shapes.front()->text();
}

// Frames of the list step at 16 ms with the mouse far from every row.
void runFrames(BuiltInterface& b, int frames)
{
    // One move is enough: the position holds for all the frames, and being off the rows it leaves
    // the current selection alone.
    b.ui.mouseMove(100000, 100000);
    for (int i = 0; i < frames; ++i)
        b.ui.stepSelectionLists(16, windowWidth, windowHeight);
}

TEST(SelectionRules, NamesSeedsAndOnlineWorlds)
{
    // Lengths from 2 to 15 units pass, and both ends are covered: "Al" has 2, "Fifteen letters"
    // has 15 and the refused one 16.
    const struct {
        std::u16string name;
        bool valid;
    } characterNames[] = {{u"", false},          {u"A", false}, {u"Al", true}, {u"Fifteen letters", true},
                          {u"Sixteen letters!", false}};
    for (const auto& c : characterNames)
        EXPECT_EQ(zarn::isValidCharacterName(c.name), c.valid) << c.name.size();

    // Only digits are accepted, up to 2147483647, the largest signed 32-bit value. The limit is on
    // the value and not the length: fifteen digits with leading zeros pass as 42, while a
    // twenty-digit number too big even for 64 bits must be refused and not wrap round.
    const struct {
        std::u16string seed;
        bool valid;
    } seeds[] = {{u"", false},          {u"0", true},          {u"123", true},         {u"12a", false},
                 {u"1 2", false},       {u" 1", false},        {u"-5", false},         {u"2147483647", true},
                 {u"2147483648", false}, {u"99999999999999999999", false}, {u"000000000000042", true}};
    for (const auto& c : seeds)
        EXPECT_EQ(zarn::isValidWorldSeed(c.seed), c.valid) << std::string(c.seed.begin(), c.seed.end());

    // From 2 to 32 units are allowed. Path separators, a colon, control characters, a leading dot
    // and a trailing dot or space are refused.
    const struct {
        std::u16string name;
        bool valid;
    } worldNames[] = {{u"a", false},       {u"ab", true},      {u"My World", true},   {u"..", false},
                      {u"../saves", false}, {u"a/b", false},    {u"a\\b", false},      {u"c:", false},
                      {u".hidden", false},  {u"name.", false},  {u"name ", false},     {u"tab\there", false},
                      {std::u16string(32, u'w'), true},       {std::u16string(33, u'w'), false},
                      // Stored a byte a unit, U+012F becomes "/".
                      {u"a\u012fb", false}};
    for (const auto& c : worldNames)
        EXPECT_EQ(zarn::isValidWorldName(c.name), c.valid) << std::string(c.name.begin(), c.name.end());

    // The prefix must stand at the very start, in lower case and with its underscore; nothing
    // needs to follow it.
    const struct {
        const char* name;
        bool online;
    } online[] = {{"online_friend", true}, {"online_", true}, {"online", false},
                  {"onlin", false},        {"Online_x", false}, {"my online_", false}};
    for (const auto& c : online)
        EXPECT_EQ(zarn::isOnlineWorldName(c.name), c.online) << c.name;
}

TEST(SelectionLists, ThreeCharactersMakeFourRowsThatGlideToTheCentre)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    SavedCharacters saved(3);
    ui.rebuildCharacterRows(saved.list);
    ASSERT_EQ(ui.characterRows.size(), 4u);
    // Rows are 220 high with a gap of 10, so each top is 50 + 230 * i.
    EXPECT_EQ(rowYs(ui.characterRows), (std::vector<float>{50, 280, 510, 740}));
    for (size_t i = 0; i < 4; ++i) {
        auto* row = static_cast<zarn::CharacterPreviewWidget*>(ui.characterRows[i]);
        // The extra last row has a null character, which marks it as the one for creating a new
        // character.
        EXPECT_EQ(row->character, i < 3 ? saved.list[i] : nullptr);
        EXPECT_FLOAT_EQ(row->getX(), 300);
        EXPECT_FLOAT_EQ(row->getWidth(), 600);
        EXPECT_FLOAT_EQ(row->getHeight(), 220);
    }
    // The buttons survive and draw over the rows.
    const std::vector<quoral::Node*>& children = ui.characterSelectionRoot->children;
    ASSERT_GE(children.size(), 3u);
    // Later children draw over earlier ones, so a rebuild has to keep the three buttons at the
    // end, in this order.
    EXPECT_EQ(std::vector<quoral::Node*>(children.end() - 3, children.end()),
              (std::vector<quoral::Node*>{ui.characterSelectButton, ui.characterDeleteRevealButton,
                                          ui.characterDeleteButton}));

    // Hidden, the list keeps still and at rest.
    ui.characterListVelocity = 50;
    runFrames(b, 1);
    // The step clears the velocity of a hidden list, so it can't shoot off when next shown.
    EXPECT_EQ(ui.characterListVelocity, 0);
    EXPECT_EQ(rowYs(ui.characterRows)[0], 50);

    // Shown, the 910-unit list centres itself in 1,080 pixels: top 85.
    ui.characterSelectionRoot->setVisible(true);
    // 400 frames are 6.4 s, long enough for the easing to settle. The target comes from 3 * 230 +
    // 220 = 910 and (1080 - 910) / 2 = 85.
    runFrames(b, 400);
    const std::vector<float> ys = rowYs(ui.characterRows);
    EXPECT_NEAR(ys[0], 85, 0.5);
    // The rows move as a block: three spacings of 230 stay 690 wherever the list is.
    EXPECT_NEAR(ys[3] - ys[0], 690, 0.01);
    // The step also centres the rows across the window, moving them from x = 300 to 960 - 300 =
    // 660.
    EXPECT_FLOAT_EQ(ui.characterRows[0]->getX(), windowWidth / 2 - 300);
}

TEST(SelectionLists, ATallListIsHeldBetweenItsTopAndBottomLimits)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    SavedCharacters saved(6); // seven rows: 1,600 units
    ui.rebuildCharacterRows(saved.list);
    ui.characterSelectionRoot->setVisible(true);

    // Released below the top: pulled back to 10 at rate 0.01.
    for (zarn::BaseWidget* row : ui.characterRows)
        row->setPositionXY(row->getX(), row->getY() + 300, true);
    runFrames(b, 1);
    const float afterOne = ui.characterRows[0]->getY();
    // Strictly between 10 and the 350 it was released at: one frame pulls the list part of the way
    // and doesn't snap it.
    EXPECT_LT(afterOne, 350);
    EXPECT_GT(afterOne, 10);
    runFrames(b, 600);
    EXPECT_NEAR(ui.characterRows[0]->getY(), 10, 0.5);

    // Dragged far above: the bottom row comes back to H − 10 − 220.
    for (zarn::BaseWidget* row : ui.characterRows)
        row->setPositionXY(row->getX(), row->getY() - 2000, true);
    runFrames(b, 600);
    // For this window the limit is 1080 - 10 - 220 = 850.
    EXPECT_NEAR(ui.characterRows.back()->getY(), windowHeight - 10 - 220, 0.5);

    // A glide moves the rows by velocity × elapsed / 1,000 and decays.
    const float before = ui.characterRows[3]->getY();
    ui.characterListVelocity = -1000;
    b.ui.stepSelectionLists(16, windowWidth, windowHeight);
    EXPECT_NEAR(ui.characterRows[3]->getY() - before, -16, 0.5);
    EXPECT_GT(ui.characterListVelocity, -1000);
    // One 16 ms frame must take off some of the speed, but less than a fifth.
    EXPECT_LT(ui.characterListVelocity, -800);
}

TEST(SelectionLists, ADragFollowsTheSmoothedMouseAgainstTheInjectedClock)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    SavedCharacters saved(2);
    ui.rebuildCharacterRows(saved.list);
    ui.characterSelectionRoot->setVisible(true);
    // This is 6 below the wrap at 2^32, so the first step of 16 brings the clock to 10. Unsigned
    // subtraction still gives an elapsed time of 16.
    uint32_t now = 4294967290u; // the clock wraps during the drag
    ui.inputClock = [&now] { return now; };

    ui.mouseMove(100000, 500); // first call: dt 0
    ui.mouseDown(0);
    // The first position is taken whole, not eased, so the drag starts from where the mouse really
    // is.
    EXPECT_FLOAT_EQ(ui.smoothedMouseY, 500);
    const std::vector<float> start = rowYs(ui.characterRows);

    struct Step {
        uint32_t dt;
        int32_t y;
    };
    // A second model of the drag, kept in step with the interface. The velocity adds up distance *
    // dt * 2: 20 * 16 * 2 = 640 first, nothing for the step with dt 0 or the one without movement,
    // then -140 * 33 * 2 = -9240, leaving -8600.
    float smoothed = 500, velocity = 0, previous = 500;
    for (const Step& s : {Step{16, 520}, Step{0, 540}, Step{100, 540}, Step{33, 400}}) {
        now += s.dt;
        ui.mouseMove(100000, s.y);
        const float weight = zarn::smoothingFactor(double(s.dt), 0.01f);
        smoothed = smoothed + weight * (float(s.y) - smoothed);
        velocity += (float(s.y) - previous) * float(s.dt) * 2;
        previous = float(s.y);
        EXPECT_FLOAT_EQ(ui.smoothedMouseY, smoothed);
        EXPECT_FLOAT_EQ(ui.characterListVelocity, velocity);
        // Rows follow the smoothed mouse, not the raw one, measured from where the button went
        // down.
        EXPECT_NEAR(ui.characterRows[1]->getY(), start[1] + (smoothed - 500), 1e-3);
        // Dragging centres the rows on the engine's viewport, not on the window size handed to
        // stepSelectionLists.
        EXPECT_FLOAT_EQ(ui.characterRows[1]->getX(), float(b.engine().viewport.z / 2) - 300);
    }
    // While the button is held the list neither glides nor shows its buttons.
    const std::vector<float> held = rowYs(ui.characterRows);
    // Shown by hand so that the check below proves the step hides it.
    ui.characterSelectButton->setVisible(true);
    ui.stepSelectionLists(16, windowWidth, windowHeight);
    // The velocity is still -8600 here, which a glide would turn into well over 100 units in this
    // frame, so equal positions show that holding the button suspends it.
    EXPECT_EQ(rowYs(ui.characterRows), held);
    EXPECT_FALSE(ui.characterSelectButton->isVisible());
    EXPECT_FALSE(ui.characterDeleteRevealButton->isVisible());

    // Released, a move only smooths.
    ui.mouseUp(0);
    const float kept = ui.characterListVelocity;
    now += 16;
    ui.mouseMove(100000, 300);
    // The mouse went from 400 to 300, yet with the button up neither the velocity nor the rows
    // respond.
    EXPECT_EQ(ui.characterListVelocity, kept);
    EXPECT_EQ(rowYs(ui.characterRows), held);
}

TEST(SelectionLists, TheRowUnderTheMouseIsSelectedAndCarriesTheButtons)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    SavedCharacters saved(2);
    ui.rebuildCharacterRows(saved.list);
    ui.characterSelectionRoot->setVisible(true);
    // Lets the list settle first, so that the rows are no longer gliding when the mouse is aimed
    // at them.
    runFrames(b, 400);

    // Aims at the middle of a row as it stands now, then runs one step, which is needed before the
    // selection and buttons are read.
    auto hover = [&](size_t i) {
        const quoral::Vector2f at = ui.characterRows[i]->getAbsolutePosition();
        const quoral::Vector2f size = ui.characterRows[i]->getAbsoluteSize();
        ui.mouseMove(int32_t(at.x + size.x / 2), int32_t(at.y + size.y / 2));
        ui.stepSelectionLists(16, windowWidth, windowHeight);
    };
    hover(1);
    ASSERT_EQ(ui.selectedCharacter, 1);
    zarn::BaseWidget& row = *ui.characterRows[1];
    quoral::Widget& select = *ui.characterSelectButton->widget;
    quoral::Widget& reveal = *ui.characterDeleteRevealButton->widget;
    quoral::Widget& remove = *ui.characterDeleteButton->widget;
    EXPECT_TRUE(ui.characterSelectButton->isVisible());
    EXPECT_TRUE(ui.characterDeleteRevealButton->isVisible());
    EXPECT_FALSE(ui.characterDeleteButton->isVisible());
    // Select sits 20 units in from the row's bottom right corner and the reveal button 20 in from
    // its top right. The delete button stands outside the row, 20 past its right edge of 600.
    EXPECT_NEAR(select.getX(), row.getX() + 600 - select.getWidth() - 20, 1e-3);
    EXPECT_NEAR(select.getY(), row.getY() + 220 - select.getHeight() - 20, 1e-3);
    EXPECT_NEAR(reveal.getX(), row.getX() + 600 - reveal.getWidth() - 20, 1e-3);
    EXPECT_NEAR(reveal.getY(), row.getY() + 20, 1e-3);
    EXPECT_NEAR(remove.getX(), row.getX() + 620, 1e-3);
    EXPECT_EQ(firstText(ui.characterSelectButton), u"Select");

    // A revealed delete button stays on its row and goes with another.
    ui.characterDeleteButton->setVisible(true);
    // Hovering over the same row again is no change of selection, so the opened delete button must
    // survive it.
    hover(1);
    EXPECT_TRUE(ui.characterDeleteButton->isVisible());
    hover(0);
    EXPECT_EQ(ui.selectedCharacter, 0);
    EXPECT_FALSE(ui.characterDeleteButton->isVisible());

    // The new-character row offers "Create" and nothing to delete.
    hover(2);
    // An index equal to the number of saved characters, here 2, means the new-character row.
    EXPECT_EQ(ui.selectedCharacter, 2);
    EXPECT_EQ(firstText(ui.characterSelectButton), u"Create");
    EXPECT_TRUE(ui.characterSelectButton->isVisible());
    EXPECT_FALSE(ui.characterDeleteRevealButton->isVisible());
    EXPECT_FALSE(ui.characterDeleteButton->isVisible());

    // Off the rows the selection stays.
    runFrames(b, 1);
    EXPECT_EQ(ui.selectedCharacter, 2);
}

TEST(SelectionLists, NoSavedCharacterLeavesOneCentredNewRow)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    ui.rebuildCharacterRows({});
    ASSERT_EQ(ui.characterRows.size(), 1u);
    ui.characterSelectionRoot->setVisible(true);
    runFrames(b, 800);
    // Centred: the limits are whole units apart around 430, as the extent
    // is taken in whole units.
    EXPECT_NEAR(ui.characterRows[0]->getY(), windowHeight / 2 - 110, 1.01);
    // Not yet selected: no row, no buttons.
    EXPECT_FALSE(ui.characterSelectButton->isVisible());
    // With nothing saved, index 0 is already the new-character row, so the caption is "Create" and
    // there is nothing to delete.
    ui.selectedCharacter = 0;
    runFrames(b, 1);
    EXPECT_EQ(firstText(ui.characterSelectButton), u"Create");
    EXPECT_FALSE(ui.characterDeleteRevealButton->isVisible());
}

TEST(SelectionLists, TheWorldListShowsOwnOrOnlineWorldsAndAlwaysTheNewRow)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    std::vector<std::unique_ptr<zarn::WorldInfo>> owned;
    std::vector<zarn::WorldInfo*> saved;
    // "online" lacks the underscore and so counts as an own world.
    for (const char* name : {"alpha", "online_beta", "online", "online_gamma"}) {
        owned.push_back(std::make_unique<zarn::WorldInfo>());
        owned.back()->name = name;
        saved.push_back(owned.back().get());
    }
    // The indices are places in the full saved list, not in the filtered one. 4, the size of that
    // list, stands for the new row and appears in both cases.
    const struct {
        bool online;
        std::vector<int32_t> indices;
    } cases[] = {{false, {0, 2, 4}}, {true, {1, 3, 4}}};
    for (const auto& c : cases) {
        // Set before the rebuild, which filters by it.
        ui.showOnlineWorlds = c.online;
        ui.rebuildWorldRows(saved);
        ASSERT_EQ(ui.worldRows.size(), c.indices.size());
        for (size_t i = 0; i < c.indices.size(); ++i) {
            quoral::Node* node = ui.worldRows[i];
            EXPECT_EQ(ui.worldRowIndices.at(node), c.indices[i]);
            EXPECT_EQ(ui.worldRowNodes.at(c.indices[i]), node);
            // The height follows the place among the shown rows: online world 3 is second, so it
            // sits at 280.
            EXPECT_FLOAT_EQ(node->widget->getY(), 50 + 230 * float(i));
            auto* row = static_cast<zarn::WorldPreviewWidget*>(node->widget);
            EXPECT_EQ(row->world, c.indices[i] < 4 ? saved[size_t(c.indices[i])] : nullptr);
        }
        // Both maps' entries must come from this rebuild alone. Had the second case kept keys 0
        // and 2 from the first, the size would be 5, not 3.
        EXPECT_EQ(ui.worldRowNodes.size(), c.indices.size());
    }

    // A selected world filtered out of the shown list has no row: no buttons.
    ui.worldSelectionRoot->setVisible(true);
    // The online list from the last case is still in place, with rows for 1, 3 and 4, so 0 selects
    // a world that isn't shown.
    ui.selectedWorldIndex() = 0;
    runFrames(b, 1);
    EXPECT_FALSE(ui.worldSelectButton->isVisible());
    ui.selectedWorldIndex() = 3;
    runFrames(b, 1);
    EXPECT_TRUE(ui.worldSelectButton->isVisible());
    EXPECT_EQ(firstText(ui.worldSelectButton), u"Select");
    ui.selectedWorldIndex() = 4;
    runFrames(b, 1);
    EXPECT_EQ(firstText(ui.worldSelectButton), u"Create");
    EXPECT_FALSE(ui.worldDeleteRevealButton->isVisible());
}

TEST(SelectionLists, CreateButtonsShowOnlyForValidInput)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    ui.characterCreationRoot->setVisible(true);
    for (const auto& [name, shown] : {std::pair{u"A", false}, std::pair{u"Al", true},
                                      std::pair{u"Fifteen letters", true}, std::pair{u"Sixteen letters!", false}}) {
        ui.characterNameLabel->setText(u"edit", name, true);
        // The buttons are worked out afresh from the labels' text, so this call has to follow each
        // change of text.
        ui.updateCreateButtons();
        EXPECT_EQ(ui.createCharacterButton->isVisible(), shown) << std::u16string(name).size();
    }

    ui.newWorldRoot->setVisible(true);
    // Both fields must be valid together. Each refused entry has just one bad field, so neither
    // check can hide behind the other.
    const struct {
        const char16_t* name;
        const char16_t* seed;
        bool shown;
    } worlds[] = {{u"ab", u"0", true},          {u"ab", u"", false},        {u"ab", u"12a", false},
                  {u"ab", u"1 2", false},       {u"a", u"5", false},        {u"../x", u"5", false},
                  {u"ab", u"2147483648", false}, {u"ab", u"2147483647", true}};
    for (const auto& w : worlds) {
        ui.worldNameLabel->setText(u"edit", w.name, true);
        ui.worldSeedLabel->setText(u"edit", w.seed, true);
        ui.updateCreateButtons();
        EXPECT_EQ(ui.createWorldButton->isVisible(), w.shown)
            << std::string(w.name, w.name + std::u16string(w.name).size()) << " "
            << std::string(w.seed, w.seed + std::u16string(w.seed).size());
    }
}

} // namespace selection_lists_test
