/*
 * Drives the in-play interface the way a frame does: a test changes the player, the frame data or
 * a window flag, calls update() or relayout(), then reads texts, visibility, bar scales and
 * positions back from the scene nodes. The Hud fixture holds that state, and the table tests that
 * build one inside their loop start each case from a fresh interface. Layout tests set guiScale
 * before relayout() and compare in window pixels. The icon and tab tests at the end compare shape
 * pointers with those in the icon sheet, so they check which icon was used without drawing
 * anything.
 */
#include "../gui_content_fixture.h"

#include "core/records/creature.h"
#include "interface/hud/hud_frame.h"
#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "interface/widgets/sprite_widget.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace hud_test {

using quoral::Vector2f;

// The interface built on a headless engine from the installed scene files,
// left in play: the front end hidden.
struct Hud {
    // The constructor builds the interface on this engine, so content must stay declared before
    // ui: members are constructed in this order and destroyed in reverse.
    GuiContent content;
    zarn::Interface ui{nullptr};
    zarn::Creature player{1};
    // Holds a pointer to the player member next to it, so a Hud must not be copied or moved: the
    // copy's frame would still point at the first one's player.
    zarn::HudFrame frame;

    Hud()
    {
        // What the build prints is captured and shown only if the build fails. Each capture must
        // be ended by GetCapturedStdout() before another one starts.
        testing::internal::CaptureStdout();
        const bool built = ui.build(*content.engine, {});
        const std::string output = testing::internal::GetCapturedStdout();
        // EXPECT rather than ASSERT, because the ASSERT macros return from the function and can't
        // be used in a constructor.
        EXPECT_TRUE(built) << output;
        // updateHud() hides the HUD while a front end screen is up, so the visibility checks
        // depend on this one being hidden first.
        ui.startMenuRoot->setVisible(false);
        // The dialogue box shows only while it has pages.
        ui.speechWidget->node->setVisible(false);
        player.entity.kind = 0;
        player.entity.classId = 1;
        // Tests start at full health; one that wants another value sets it before its first
        // update().
        player.entity.health = player.maxHitPoints();
        frame.player = &player;
    }
    // Changes to player or frame reach the nodes only through this call, so each round of checks
    // is preceded by one.
    void update() { ui.updateHud(frame); }
};

std::u16string firstText(quoral::Node* node, const std::u16string& name)
{
    return node->getText(name, false);
}

// Reads just the first text shape found under the node, and gives an empty string when there is
// none. That suits nodes whose shapes all carry the same text, as after setAllTexts().
std::u16string allText(quoral::Node* node)
{
    std::vector<quoral::TextShape*> shapes;
    zarn::collectTextShapes(node, shapes);
    return shapes.empty() ? u"" : shapes.front()->text();
}

// Element 0 of the deformation matrix is the horizontal scale, so a bar filled to a quarter reads
// 0.25.
float barScale(quoral::Node* fill)
{
    return fill->transformation->deformation.currentValue().m[0];
}

// Where the node's pivot lands in the window: its anchor plus its offset in
// GUI units.
Vector2f anchorOf(quoral::Node* node)
{
    const Vector2f pivot = node->transformation->pivot.currentValue();
    return quoral::mapPoint(node->getWorldMatrix(), pivot);
}

TEST(HudText, NumberFormatsAndAuraTimes)
{
    struct Compact {
        int32_t n;
        std::u16string text;
    };
    // Numbers below 10000 are written out; from there one decimal is kept and the rest is cut, not
    // rounded: 12345 gives 12.3K, and 1999999 gives 1.9M rather than 2.0M.
    for (const Compact& c : {Compact{12345, u"12.3K"}, Compact{9999, u"9999"}, Compact{2500000, u"2.5M"},
                             Compact{10000, u"10.0K"}, Compact{1999999, u"1.9M"}, Compact{-5, u"-5"}})
        EXPECT_EQ(zarn::formatCompactNumber(c.n), c.text) << c.n;

    struct Grouped {
        int32_t v;
        std::u16string text;
    };
    // The value is divided by 20 before the dots go in, and the division drops the remainder
    // towards zero: 1000060 / 20 = 50003, -45 / 20 = -2, and 19 and -10 both give 0 without a
    // sign. INT_MIN checks that the lowest value survives, since negating it in 32 bits would
    // overflow.
    for (const Grouped& g : {Grouped{25000000, u"1.250.000"}, Grouped{1000060, u"50.003"}, Grouped{-45, u"-2"},
                             Grouped{19, u"0"}, Grouped{-10, u"0"}, Grouped{20000, u"1.000"},
                             Grouped{INT_MIN, u"-107.374.182"}})
        EXPECT_EQ(zarn::formatGroupedNumber(g.v), g.text) << g.v;
    // Both halves go through the same division by 20: 40 gives 2 and -40 gives -2.
    EXPECT_EQ(zarn::formatNumberPair(40, -40), u"2 | -2");
    // Ten blocks below the world's offset of 512 blocks.
    EXPECT_EQ(zarn::statusCoordinate(int64_t(502) * 65536), -10);
    // Positions carry 65536 steps per block, so this one is 502 - 512 = -10 blocks, which the
    // division by 20 then shortens to 0.
    EXPECT_EQ(zarn::formatGroupedNumber(zarn::statusCoordinate(int64_t(502) * 65536)), u"0");

    struct Aura {
        int32_t type;
        float value;
        float ms;
        std::u16string text;
    };
    // Types 33 and 34 show their value as a count, cut to a whole number (2.7 gives 2), and ignore
    // the time. Other times are rounded to the nearest unit, and the larger unit starts only above
    // its limit: 60000 ms is still 60 s while 60001 ms is 1 m, and 3600000 ms is still 60 m. 90000
    // ms is 1.5 minutes and rounds to 2 m.
    for (const Aura& a : {Aura{33, 3, 900000, u"x 3"}, Aura{34, 2.7f, 10, u"x 2"}, Aura{1, 0, 90000, u"2 m"},
                          Aura{1, 0, 59400, u"59 s"}, Aura{1, 0, 59600, u"60 s"}, Aura{1, 0, 60000, u"60 s"},
                          Aura{1, 0, 60001, u"1 m"}, Aura{1, 0, 5400000, u"2 h"}, Aura{1, 0, 3600000, u"60 m"}})
        EXPECT_EQ(zarn::auraInfoText(a.type, a.value, a.ms), a.text) << a.ms;
}

TEST(HudUpdate, TextsAndBarsFollowThePlayer)
{
    Hud h;
    // Health may exceed the maximum: the text shows the real number while the bar stops at 1.
    h.player.entity.health = h.player.maxHitPoints() * 2 + 20000; // a bonus ended
    h.player.entity.mana = 0.25f;
    h.player.entity.level = 3;
    h.player.entity.experience = 7;
    h.player.inventory.money = 1234;
    h.update();
    // The text is "current/maximum". Both halves are compared with fresh calls to the player's own
    // methods, so the test holds no hit point number that a balance change would break.
    const std::u16string hp = firstText(h.ui.healthBar, u"text");
    EXPECT_EQ(hp.substr(hp.find(u'/') + 1), zarn::formatCompactNumber(int32_t(h.player.maxHitPoints())));
    EXPECT_EQ(hp.substr(0, hp.find(u'/')), zarn::formatCompactNumber(int32_t(h.player.entity.health)));
    EXPECT_FLOAT_EQ(barScale(h.ui.healthBarFill), 1.0f);
    // Mana is stored as a fraction and shown out of 100, so 0.25 reads 25/100 and fills a quarter
    // of the bar.
    EXPECT_EQ(firstText(h.ui.manaBar, u"text"), u"25/100");
    EXPECT_FLOAT_EQ(barScale(h.ui.manaBarFill), 0.25f);
    // Level 3 needs 20 experience points, so 7 of them fill 7 / 20 = 0.35 of the bar.
    EXPECT_EQ(firstText(h.ui.levelInfo, u"xp"), u"7/20");
    EXPECT_FLOAT_EQ(barScale(h.ui.levelInfoBar), 7.0f / 20.0f);
    // Money is written as it is, with neither the division by 20 nor the K shortening.
    EXPECT_EQ(allText(h.ui.goldText), u"1234");
    EXPECT_EQ(allText(h.ui.contextItemText), u"");
    EXPECT_FALSE(h.ui.chargeBar->isVisible());
    EXPECT_FALSE(h.ui.staminaBar->isVisible());

    h.player.entity.health = h.player.maxHitPoints() / 2;
    // Both bars were hidden for the untouched player above; a partial charge and a partly used
    // stamina bring them up.
    h.player.entity.chargeValue = 0.5f;
    h.player.stamina = 0.3f;
    h.update();
    EXPECT_NEAR(barScale(h.ui.healthBarFill), 0.5f, 1e-6);
    EXPECT_TRUE(h.ui.chargeBar->isVisible());
    EXPECT_TRUE(h.ui.staminaBar->isVisible());
    EXPECT_FLOAT_EQ(barScale(h.ui.staminaBarFill), 0.3f);
}

TEST(HudUpdate, StatusLineShowsCoordinatesTimeClimateAndZoom)
{
    Hud h;
    // 2000 blocks past the offset of 512 read as 2000 / 20 = 100, and 10 blocks before it read as
    // 0.
    h.player.entity.position = {int64_t(512 + 2000) * 65536, int64_t(512 - 10) * 65536, 0};
    // 13 hours and 5 minutes; the 999 ms on top must not show or push the minute up.
    h.frame.timeOfDayMs = 13 * 3600000.0f + 5 * 60000.0f + 999;
    h.frame.temperature = 0.5f;
    h.frame.humidity = 0.42f;
    h.frame.mapZoom = 3;
    h.update();
    EXPECT_EQ(allText(h.ui.statusText), u"COORDS 100 | 0  TIME 13:05  TEMP 10 \u00b0C  HUM 42%  ZOOM 1:32");

    // The map's pointed position replaces the player's only while it is open.
    h.frame.mapPointedPosition = std::pair{int64_t(512 + 40) * 65536, int64_t(512 + 60) * 65536};
    // The position is set but the map is still closed, so the line must keep the player's
    // coordinates. The 14 characters compared end exactly after "COORDS 100 | 0".
    h.update();
    EXPECT_EQ(allText(h.ui.statusText).substr(0, 14), u"COORDS 100 | 0");
    h.ui.worldMapOpen = true;
    h.update();
    // 40 / 20 = 2 and 60 / 20 = 3. The two trailing blanks are part of the 14 characters and prove
    // that the second number ends after its one digit.
    EXPECT_EQ(allText(h.ui.statusText).substr(0, 14), u"COORDS 2 | 3  ");

    // Flying to a flight point: no climate, no crosshair.
    h.ui.worldMapOpen = false;
    h.player.entity.action = 156;
    h.update();
    EXPECT_NE(allText(h.ui.statusText).find(u"  TEMP -  HUM -  ZOOM"), std::u16string::npos);
    EXPECT_FALSE(h.ui.crosshair->isVisible());
    // Ending the flight first shows that the crosshair comes back, so its absence in the next step
    // is due to the state flag alone.
    h.player.entity.action = 0;
    h.update();
    EXPECT_TRUE(h.ui.crosshair->isVisible());
    // This bit swaps the normal crosshair for the zoom one.
    h.player.stateFlags() |= 0x400;
    h.update();
    EXPECT_FALSE(h.ui.crosshair->isVisible());
    EXPECT_TRUE(h.ui.zoomCrosshair->isVisible());
}

TEST(HudUpdate, CastBarLabelFollowsItsPrecedence)
{
    struct Case {
        const char* what;
        int action;
        float actionTime;
        float stealth;
        float blockPower;
        bool visible;
        std::u16string label;
    };
    // Stealth and a block power below 1 each win over a running cast. A cast whose actionTime is
    // far past its end no longer shows the bar. Stealth together with spent block power is not in
    // the table, so their order is not pinned here.
    const Case cases[] = {
        {"idle", 0, 0, 0, 1, false, u""},
        {"casting", 31, 0, 0, 1, true, u"the skill"},
        {"cast done", 31, 1e6f, 0, 1, false, u""},
        {"hidden", 0, 0, 0.4f, 1, true, u"Stealth"},
        {"hidden while casting", 31, 0, 0.4f, 1, true, u"Stealth"},
        {"blocking spent", 0, 0, 0, 0.6f, true, u"Block Power"},
        {"casting with spent block", 31, 0, 0, 0.6f, true, u"Block Power"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so nothing the bar showed in one case can carry over to the
        // next.
        Hud h;
        h.frame.skillName = u"the skill";
        h.player.entity.action = uint8_t(c.action);
        h.player.entity.actionTime = c.actionTime;
        h.player.entity.stealth = c.stealth;
        h.player.entity.blockPower = c.blockPower;
        h.update();
        EXPECT_EQ(h.ui.castBar->isVisible(), c.visible) << c.what;
        // The label is compared only while the bar shows; a hidden bar may keep an old one.
        if (c.visible) {
            EXPECT_EQ(firstText(h.ui.castBar, u"name"), c.label) << c.what;
        }
    }
    // Stealth fills the bar with its own value, block power with its own.
    Hud h;
    h.player.entity.stealth = 0.4f;
    h.update();
    EXPECT_FLOAT_EQ(barScale(h.ui.castBarFill), 0.4f);
}

TEST(HudUpdate, ComboCountPlaysOnceAndMarksTheLimit)
{
    Hud h;
    h.player.entity.weaponCharge = 1;
    h.update();
    // The five leading blanks belong to the text, and a count of one takes the singular.
    EXPECT_EQ(allText(h.ui.comboPoints), u"     1 HIT");
    EXPECT_TRUE(h.ui.comboPoints->isVisible());

    // The same count next frame leaves the text alone (no restart).
    h.ui.comboPoints->setAllTexts(u"untouched");
    h.update();
    EXPECT_EQ(allText(h.ui.comboPoints), u"untouched");

    // Asked from the player rather than written as a number. The steps below need a limit above 2,
    // or the count of 2 would itself carry the mark and colour of the limit.
    const int32_t limit = h.player.weaponChargeLimit();
    h.player.entity.weaponCharge = limit;
    h.update();
    EXPECT_EQ(allText(h.ui.comboPoints), u"     " + std::u16string(zarn::formatCompactNumber(limit)) + u" HITS!");
    // These pointers are read again after later updates, so the test relies on update() changing
    // the text shapes in place and not replacing them.
    std::vector<quoral::TextShape*> shapes;
    zarn::collectTextShapes(h.ui.comboPoints, shapes);
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.back()->colors.currentValue(), quoral::Vector4f(0, 1, 1, 1));

    // Dropping below the limit must restore the white colour as well as remove the exclamation
    // mark.
    h.player.entity.weaponCharge = 2;
    h.update();
    EXPECT_EQ(allText(h.ui.comboPoints), u"     2 HITS");
    EXPECT_EQ(shapes.back()->colors.currentValue(), quoral::Vector4f(1, 1, 1, 1));

    // A count that drops to 0 writes nothing new.
    h.player.entity.weaponCharge = 0;
    h.update();
    EXPECT_EQ(allText(h.ui.comboPoints), u"     2 HITS");
    // The remembered count follows the drop to 0 even though the text doesn't, so a new series
    // starting at 1 differs from it and is written.
    EXPECT_EQ(h.ui.lastComboCount, 0);
}

TEST(HudUpdate, AuraRowHasOneIconPerEffectFiftyUnitsApart)
{
    Hud h;
    // The test needs one effect type with an icon and one without; these checks stop it early if
    // the scene files no longer provide that.
    ASSERT_TRUE(h.ui.effectIcons.count(27));
    ASSERT_FALSE(h.ui.effectIcons.count(5));
    h.player.statusEffects.push_back(zarn::statusEffect(27, 0, 59400));
    h.player.statusEffects.push_back(zarn::statusEffect(5, 0, 1000)); // no icon
    h.player.statusEffects.push_back(zarn::statusEffect(27, 0, 90000));
    h.player.statusEffects.push_back(zarn::statusEffect(33, 3, 90000));
    h.update();
    h.update(); // rebuilt, not added to
    ASSERT_EQ(h.ui.auraBar->children.size(), 3u);
    const std::u16string texts[] = {u"59 s", u"2 m", u"x 3"};
    // The effect without an icon leaves no gap: the three icons stand at x 45, 95 and 145, in the
    // order the effects were added. Two effects of the same type keep an icon each.
    for (size_t i = 0; i < 3; ++i) {
        quoral::Node* icon = h.ui.auraBar->children[i];
        EXPECT_EQ(icon->getText(u"info", false), texts[i]);
        const Vector2f at = icon->transformation->translation.currentValue();
        const Vector2f pivot = icon->transformation->pivot.currentValue();
        // The translation has the pivot taken off, so adding it back gives the anchor the icon was
        // placed at, in GUI units.
        EXPECT_FLOAT_EQ(at.x + pivot.x, 45.0f + 50.0f * float(i));
        EXPECT_FLOAT_EQ(at.y + pivot.y, 120.0f);
    }
    // Each copy has its own texts.
    EXPECT_NE(h.ui.auraBar->children[0]->find(u"info")->shape, h.ui.auraBar->children[1]->find(u"info")->shape);
}

// The character sheet shows with the inventory, its name line on the
// sheet's top-left corner: the aura icons above it, their time or count
// included, stay clear of that line at every GUI scale.
TEST(HudUpdate, AuraIconsStayClearOfTheCharacterSheetsNameLine)
{
    Hud h;
    // 3599000 ms rounds to "60 m", so each of the four icons carries a two-digit time.
    for (int i = 0; i < 4; ++i)
        h.player.statusEffects.push_back(zarn::statusEffect(27, 0, 3599000));
    // Shown before update(), which brings up the character sheet with the inventory and creates
    // the icons; relayout() then only has to place them for each scale.
    h.ui.inventoryWidget->node->setVisible(true);
    h.update();
    ASSERT_EQ(h.ui.auraBar->children.size(), 4u);
    for (const float scale : {1.0f, 2.0f}) {
        h.ui.guiScale = scale;
        h.ui.relayout(1920, 1080);
        // The name is drawn 16 units high on the sheet's anchor, its
        // baseline there; a long name reaches 300 units along.
        const Vector2f sheet = anchorOf(h.ui.characterWidget->node);
        const float lineTop = sheet.y - 16 * scale, lineRight = sheet.x + 300 * scale;
        for (quoral::Node* icon : h.ui.auraBar->children) {
            Vector2f lower, upper;
            icon->getBounds(lower, upper);
            // Being wholly above the line or wholly to the right of it is enough. Touching the
            // edge counts as clear.
            const bool clear = upper.y <= lineTop || lower.x >= lineRight;
            EXPECT_TRUE(clear) << "an aura icon reaches from (" << lower.x << ", " << lower.y << ") to (" << upper.x
                               << ", " << upper.y << "), the name line starts at y " << lineTop << " at scale "
                               << scale;
        }
    }
}

TEST(HudUpdate, WindowsDecideCursorLifeBarsHudAndMenuBar)
{
    Hud h;
    h.update();
    EXPECT_TRUE(h.ui.hudRoot->isVisible());
    EXPECT_TRUE(h.ui.lifeBars->isVisible());
    EXPECT_FALSE(h.ui.cursorRoot->isVisible());
    EXPECT_FALSE(h.ui.menuButtons[0]->isVisible());

    // The open menu bar counts as a window. This flag and capturingBinding stay set to the end of
    // the test, so the later steps check nothing that depends on the cursor or the life bars.
    h.ui.menuBarOpen = true;
    h.update();
    EXPECT_TRUE(h.ui.cursorRoot->isVisible());
    EXPECT_FALSE(h.ui.lifeBars->isVisible());
    EXPECT_FALSE(h.ui.crosshair->isVisible());
    for (quoral::Node* button : h.ui.menuButtons)
        EXPECT_TRUE(button->isVisible());
    // Waiting for a key to bind hides the cursor though a window is open.
    h.frame.capturingBinding = true;
    h.update();
    EXPECT_FALSE(h.ui.cursorRoot->isVisible());

    // The front end hides the HUD; the character screen goes with the inventory.
    h.ui.characterSelectionRoot->setVisible(true);
    h.update();
    EXPECT_FALSE(h.ui.hudRoot->isVisible());
    EXPECT_TRUE(h.ui.backButton->isVisible());
    h.ui.characterSelectionRoot->setVisible(false);
    h.ui.inventoryWidget->node->setVisible(true);
    h.update();
    EXPECT_TRUE(h.ui.hudRoot->isVisible());
    EXPECT_FALSE(h.ui.backButton->isVisible());
    EXPECT_TRUE(h.ui.characterWidget->node->isVisible());
    // Ten equipment slots give the pad cursor ten points.
    EXPECT_EQ(h.ui.screenPoints.size(), 10u);
    // The slots show with the inventory and leave with it.
    for (zarn::SpriteWidget* slot : h.ui.equipmentSlots)
        EXPECT_TRUE(slot->node->isVisible());
    h.ui.inventoryWidget->node->setVisible(false);
    h.update();
    for (zarn::SpriteWidget* slot : h.ui.equipmentSlots)
        EXPECT_FALSE(slot->node->isVisible());
}

TEST(HudUpdate, QuickButtonsLightWhileHeldAndNeverUnderAWindow)
{
    Hud h;
    h.frame.actionStates[4] = 1;  // quick item: button 0
    h.frame.actionStates[3] = 1;  // ultimate: button 2
    h.update();
    const quoral::Vector4f lit(2, 2, 2, 1), plain(1, 1, 1, 1);
    // Lit means a fill of twice the plain colour. Button 1, whose action isn't held, guards
    // against lighting the whole row.
    EXPECT_EQ(h.ui.quickButtons[0].button->display->fill.currentValue(), lit);
    EXPECT_EQ(h.ui.quickButtons[1].button->display->fill.currentValue(), plain);
    EXPECT_EQ(h.ui.quickButtons[2].button->display->fill.currentValue(), lit);
    // The two actions are still held in the frame, so it is the open window that puts the button
    // back to plain.
    h.ui.menuBarOpen = true;
    h.update();
    EXPECT_EQ(h.ui.quickButtons[0].button->display->fill.currentValue(), plain);
}

// ---- Layout ------------------------------------------------------------------

TEST(HudLayout, AnchorsElementsToTheWindowAndOffsetsThemInGuiUnits)
{
    struct Size {
        int32_t w, h;
        float cx, cy; // the window's centre, whole pixels
    };
    // The odd size shows the rounding: 1365 / 2 is 682 and 767 / 2 is 383, with the half pixel
    // dropped so that elements sit on whole pixels.
    for (const Size& size : {Size{1920, 1080, 960, 540}, Size{1365, 767, 682, 383}}) {
        for (float scale : {1.0f, 2.0f}) {
            Hud h;
            h.ui.guiScale = scale;
            h.ui.relayout(size.w, size.h);
            const float W = float(size.w), H = float(size.h);
            struct Anchor {
                const char* what;
                quoral::Node* node;
                Vector2f at;
            };
            // Window edges and centre are in pixels and only the offsets grow with the scale. For
            // the health bar at 1920 x 1080 and scale 2 that gives x = 960 - 181 * 2 = 598 and y =
            // 1080 - 50 * 2 = 980. The location's third of the height is an integer division: 767
            // / 3 = 255.
            const Anchor anchors[] = {
                {"crosshair", h.ui.crosshair, {size.cx, size.cy}},
                {"combo", h.ui.comboPoints, {size.cx + 100 * scale, size.cy}},
                {"status", h.ui.statusText, {W - 120 * scale, 20 * scale}},
                {"medium info", h.ui.mediumInfoText, {W - 120 * scale, 100 * scale}},
                {"health", h.ui.healthBar, {size.cx - 181 * scale, H - 50 * scale}},
                {"mana", h.ui.manaBar, {size.cx + 8 * scale, H - 50 * scale}},
                {"cast", h.ui.castBar, {size.cx, H - 200 * scale}},
                {"gold", h.ui.goldText, {85 * scale, 60 * scale}},
                {"experience", h.ui.experienceBar, {W - 315 * scale, 35 * scale}},
                {"quick 2", h.ui.quickButtons[2].button, {90 * scale, H - 110 * scale}},
                {"location", h.ui.locationNode, {size.cx, float(size.h / 3)}},
                {"menu 0", h.ui.menuButtons[0], {size.cx - 150 * scale, H - 200 * scale}},
                {"menu 5", h.ui.menuButtons[5], {size.cx + 150 * scale, H - 200 * scale}},
                {"slot 3", h.ui.equipmentSlots[3]->node, {size.cx + 200 * scale, size.cy + 16 * scale}},
                {"slot 8", h.ui.equipmentSlots[8]->node, {size.cx - 200 * scale, size.cy + 184 * scale}},
                {"back", h.ui.backButton, {20 * scale, 20 * scale}},
            };
            for (const Anchor& a : anchors) {
                const Vector2f at = anchorOf(a.node);
                EXPECT_NEAR(at.x, a.at.x, 1e-2) << a.what << " " << size.w << " x" << scale;
                EXPECT_NEAR(at.y, a.at.y, 1e-2) << a.what << " " << size.w << " x" << scale;
            }
            // The screens hang from the inventory in the middle.
            const Vector2f inventory = h.ui.inventoryWidget->getSize();
            const Vector2f crafting = h.ui.craftingWidget->getSize();
            EXPECT_NEAR(anchorOf(h.ui.craftingWidget->node).x,
                        size.cx - inventory.x * 0.5f - crafting.x - 10 * scale, 1e-2);
            EXPECT_NEAR(anchorOf(h.ui.vendorWidget->node).x, size.cx + inventory.x * 0.5f + 10 * scale, 1e-2);
        }
    }
}

// Strict comparisons, so boxes that merely share an edge don't overlap. A node without bounds
// fails the test here instead of passing as clear.
bool overlaps(quoral::Node* a, quoral::Node* b)
{
    Vector2f al, au, bl, bu;
    EXPECT_TRUE(a->getBounds(al, au));
    EXPECT_TRUE(b->getBounds(bl, bu));
    return al.x < bu.x && bl.x < au.x && al.y < bu.y && bl.y < au.y;
}

// The chat box's rows stand clear of every equipment slot and its label, at
// the window sizes played most, and it keeps its full width where there is
// room for it. The box draws its rows itself: its rectangle is its widget's.
TEST(HudLayout, TheChatBoxLeavesTheEquipmentSlotsClear)
{
    struct Size {
        int32_t w, h;
        int32_t before;  // the width of the size laid out first (16:9)
        float chatWidth; // 0: any that leaves the slots clear
    };
    // Each size is laid out after the other one, so a width left from the earlier layout would
    // show: coming from 1280, the box must grow back to its full 400.
    for (const Size& size : {Size{1280, 720, 1920, 0}, Size{1920, 1080, 1280, 400}}) {
        Hud h;
        // 9 / 16 of the width gives the matching height: 1920 gives 1080 and 1280 gives 720.
        h.ui.relayout(size.before, size.before * 9 / 16);
        h.ui.relayout(size.w, size.h);
        h.ui.chatWidget->addMessage(u"You gain 12 XP.\n", 1, 1, 1);
        quoral::Node* chat = h.ui.chatWidget->node;
        const Vector2f chatLower = quoral::mapPoint(chat->getWorldMatrix(), Vector2f(0, 0));
        const Vector2f chatUpper = quoral::mapPoint(chat->getWorldMatrix(), h.ui.chatWidget->getSize());
        EXPECT_NEAR(chatUpper.x, float(size.w) - 20, 1) << "in the lower right corner";
        EXPECT_NEAR(chatUpper.y, float(size.h) - 20, 1);
        if (size.chatWidth > 0) {
            EXPECT_EQ(h.ui.chatWidget->getSize().x, size.chatWidth);
        }
        for (size_t i = 0; i < h.ui.equipmentSlots.size(); ++i) {
            Vector2f lower, upper;
            // ASSERT, because without bounds the comparison below would read corners that were
            // never filled in.
            ASSERT_TRUE(h.ui.equipmentSlots[i]->node->getBounds(lower, upper));
            EXPECT_FALSE(chatLower.x < upper.x && lower.x < chatUpper.x && chatLower.y < upper.y
                         && lower.y < chatUpper.y)
                << "slot " << i << " at " << size.w << " x " << size.h;
        }
    }
}

TEST(HudLayout, TheLandTitleLeavesTheUltimateSkillCaptionClear)
{
    for (float scale : {1.0f, 2.0f}) {
        Hud h;
        h.ui.guiScale = scale;
        h.ui.relayout(1920, 1080);
        h.ui.landPanel->setVisible(true); // as while the map is open
        h.ui.landPanel->setAllTexts(u"Aridar Plains");
        // Measured as the captions are: in whole pixels.
        std::vector<quoral::TextShape*> title;
        zarn::collectTextShapes(h.ui.landPanel, title);
        for (quoral::TextShape* text : title)
            text->optionFlags |= quoral::textOptionPixelMode;
        h.ui.quickButtons[0].button->setText(u"info", u"Healing Draught", true);
        h.ui.quickButtons[2].button->setText(u"info", u"Stone Fist", true);
        // The title's measure is its whole wrapped line, wider than its
        // letters; the ultimate skill's caption keeps clear even of that.
        EXPECT_FALSE(overlaps(h.ui.landPanel, h.ui.quickButtons[2].button->find(u"info"))) << scale;
        // Each caption over or under its own button, never across it.
        for (size_t i : {size_t(0), size_t(2)}) {
            quoral::Node* caption = h.ui.quickButtons[i].button->find(u"info");
            EXPECT_FALSE(overlaps(h.ui.quickButtons[i].button->find(u"frame"), caption)) << i << " x" << scale;
        }
    }
}

TEST(HudLayout, ScalesTheRootAndCanBeRepeated)
{
    Hud h;
    h.ui.guiScale = 1.5f;
    h.ui.relayout(800, 600);
    // The second call must give the same result: a scale multiplied onto the old matrix would end
    // at 1.5 * 1.5 = 2.25.
    h.ui.relayout(800, 600);
    const quoral::Matrix& m = h.content.engine->root->transformation->matrix;
    EXPECT_FLOAT_EQ(m.m[0], 1.5f);
    EXPECT_FLOAT_EQ(m.m[5], 1.5f);
    // The cast bar hangs 200 units above the bottom edge, and 200 * 1.5 = 300 pixels.
    EXPECT_NEAR(anchorOf(h.ui.castBar).y, 600 - 300, 1e-2);
}

// ---- Icons and tabs ----------------------------------------------------------

bool nearly(const Vector2f& a, const Vector2f& b)
{
    return std::abs(a.x - b.x) < 0.05f && std::abs(a.y - b.y) < 0.05f;
}

TEST(HudIcons, AttachedIconFillsTheChildAndReplacesTheLastOne)
{
    Hud h;
    // Works on a copy, so the template that other tabs are made from stays without an icon.
    quoral::Node* tab = h.ui.tabTemplate->deepCopy(h.ui.hudRoot);
    tab->setPosition({300, 200}, {0, 0});
    h.ui.attachIcon(tab, u"background", u"craft-jewels");
    quoral::Node* background = tab->find(u"background");
    quoral::Node* icon = background->find(u"icon");
    ASSERT_NE(icon, nullptr);
    Vector2f boxLower, boxUpper, iconLower, iconUpper;
    background->getBounds(boxLower, boxUpper);
    // The background's own box, without the icon inside it.
    icon->setVisible(false);
    background->getBounds(boxLower, boxUpper);
    icon->setVisible(true);
    icon->getBounds(iconLower, iconUpper);
    EXPECT_TRUE(nearly(iconLower, boxLower)) << iconLower.x << "," << iconLower.y << " " << boxLower.x;
    EXPECT_TRUE(nearly(iconUpper, boxUpper)) << iconUpper.x << "," << iconUpper.y << " " << boxUpper.x;

    h.ui.attachIcon(tab, u"background", u"craft-cooking");
    std::vector<quoral::Node*> icons;
    // findAll() and not find(), which would return one icon even if the earlier one had been left
    // underneath.
    background->findAll(icons, u"icon");
    ASSERT_EQ(icons.size(), 1u);
    // An attached icon shares its shape with the sheet's node, so equal pointers tell which icon
    // it is.
    EXPECT_EQ(icons[0]->shape, h.ui.iconSheet->find(u"craft-cooking")->shape);

    // A missing icon or child changes nothing: the earlier icon stays.
    h.ui.attachIcon(tab, u"background", u"no-such-icon");
    h.ui.attachIcon(tab, u"no-such-child", u"craft-jewels");
    icons.clear();
    background->findAll(icons, u"icon");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->shape, h.ui.iconSheet->find(u"craft-cooking")->shape);
}

TEST(HudIcons, AnEmptyIconIsPlacedWithoutStretching)
{
    Hud h;
    // A node without a shape has no extent. Stretching it to the box would divide by a zero size
    // and leave infinities or NaN in the matrix, which the loop below looks for.
    h.content.engine->createNode(nullptr, nullptr, nullptr, h.ui.iconSheet, u"empty-icon");
    quoral::Node* tab = h.ui.tabTemplate->deepCopy(h.ui.hudRoot);
    h.ui.attachIcon(tab, u"background", u"empty-icon");
    quoral::Node* icon = tab->find(u"background")->find(u"icon");
    ASSERT_NE(icon, nullptr);
    for (float v : icon->transformation->matrix.m)
        EXPECT_TRUE(std::isfinite(v));
}

// Lists the icon shapes in tab order, with a null pointer for a tab that has no icon, so a missing
// icon shows up as a difference and doesn't shift the others.
std::vector<const quoral::Shape*> tabIcons(const zarn::Interface& ui)
{
    std::vector<const quoral::Shape*> shapes;
    for (quoral::Node* tab : ui.craftingWidget->tabs) {
        quoral::Node* icon = tab->find(u"background")->find(u"icon");
        shapes.push_back(icon ? icon->shape : nullptr);
    }
    return shapes;
}

TEST(HudTabs, EachClassGetsItsOwnTwoTabsBeforeTheFourShared)
{
    Hud h;
    // Each name must exist in the icon sheet, because the result of find() is used directly.
    auto expected = [&](std::vector<const char16_t*> names) {
        std::vector<const quoral::Shape*> shapes;
        for (const char16_t* name : names)
            shapes.push_back(h.ui.iconSheet->find(name)->shape);
        return shapes;
    };
    const std::vector<const char16_t*> shared = {u"craft-jewels", u"craft-cooking", u"craft-alchemy",
                                                 u"craft-ingredients"};
    struct Case {
        int32_t classId;
        const char16_t* weapons;
        const char16_t* armor;
    };
    for (const Case& c : {Case{1, u"craft-warrior-weapons", u"craft-warrior-armor"},
                          Case{2, u"craft-ranger-weapons", u"craft-ranger-armor"},
                          Case{3, u"craft-mage-weapons", u"craft-mage-armor"},
                          Case{4, u"craft-rogue-weapons", u"craft-rogue-armor"}}) {
        // The order matters as well as the set: the class's weapons and armor come first, then the
        // four shared tabs.
        std::vector<const char16_t*> names = {c.weapons, c.armor};
        names.insert(names.end(), shared.begin(), shared.end());
        h.ui.buildCraftingTabsForClass(c.classId);
        h.ui.buildCraftingTabsForClass(c.classId); // built again: six, not twelve
        EXPECT_EQ(tabIcons(h.ui), expected(names)) << c.classId;
    }
    // Class 0 has no tabs of its own, so only the four shared ones remain, and the last class's
    // two must be gone.
    h.ui.buildCraftingTabsForClass(0);
    EXPECT_EQ(tabIcons(h.ui), expected(shared));
}

TEST(HudTabs, OpeningATabSelectsItsFirstStack)
{
    Hud h;
    zarn::InventoryWidget& crafting = *h.ui.craftingWidget;
    zarn::Inventory lists;
    lists.bags.resize(6);
    zarn::Item formula;
    formula.type = 1;
    // The only stack lies in the last of the six bags, so the tab opened has something at index 0
    // to select.
    lists.bags[5].push_back({1, formula});
    crafting.inventory = &lists;
    crafting.currentTab = 2;
    // Starts on another tab and a later cell, so both halves of the pair have to change: the tab
    // from 2 to 5 and the index from 7 to 0.
    crafting.selectedCell = {2, 7};
    crafting.openTab(5);
    EXPECT_EQ(crafting.currentTab, 5);
    EXPECT_EQ(crafting.selectedCell, (std::pair<int32_t, int32_t>{5, 0}));
}

} // namespace hud_test
