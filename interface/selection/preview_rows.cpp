/*
 * Draws the rows of the character and world lists: a turning 3D preview with three lines of text,
 * or a single line offering a new entry. Each render sets the common text style, advances the
 * animation by the engine's last step, finds where the row's node lies on the screen, draws the
 * model there through the renderer, then binds the engine's pipeline again for the text. A
 * character's pose lives in the creature record itself between frames, while a world's turn is
 * kept in its widget.
 */
#include "interface/selection/preview_rows.h"

#include "core/math/angles.h"
#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "game/game.h"
#include "interface/interface.h"
#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/creatures/creature_drawer.h"
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite.h"

#include <cmath>
#include <sstream>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace preview_rows {

const quoral::Vector4f titleColour(0.25f, 1, 1, 1);
const quoral::Vector4f bodyColour(1, 1, 1, 1);
const quoral::Vector4f lastLineColour(0.5f, 0.5f, 1, 1);
const quoral::Vector4f outlineBlack(0, 0, 0, 1);

// Turning at 50 degrees per second while hovered.
constexpr float hoverTurnRate = 0.05f;
constexpr float previewEasingRate = 0.01f;

// For plain ASCII such as formatted numbers: each char is converted directly, so a byte above 127
// could be sign-extended. Saved names go through widenBytes instead.
std::u16string widenAscii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Closes the given share of the gap on each call: from 0 towards 8 with weight 0.25 the value
// becomes 2, then 3.5.
void easeToward(float& value, float target, float weight)
{
    value = value + (target - value) * weight;
}

void easeToward(Vec3f& value, const Vec3f& target, float weight)
{
    for (size_t i = 0; i < 3; ++i)
        easeToward(value[i], target[i], weight);
}

// Every row draws in the same style first.
void beginRowText(BaseWidget& row)
{
    row.setTextSize(15);
    row.setOutlineWidth(3);
    row.setTextColor(bodyColour);
    row.setOutlineColor(outlineBlack);
}

void drawNewRow(BaseWidget& row, const std::u16string& text)
{
    row.setTextColor(bodyColour);
    row.setTextSize(15);
    row.setTextFlags(1);
    row.drawText(text, float(int32_t(row.getLocalWidth() * 0.5f)), 30);
}

// Where the row's pivot lands on the screen, and its x scale.
struct RowAnchor {
    float x = 0;
    float y = 0;
    float scale = 1;
};

// A null node gives the defaults, the origin at scale 1.
RowAnchor anchorOf(const quoral::Node* node)
{
    RowAnchor a;
    if (!node)
        return a;
    const quoral::Matrix m = node->getWorldMatrix();
    quoral::Vector2f pivot{0, 0};
    if (node->transformation)
        pivot = node->transformation->pivot.currentValue();
    const quoral::Vector2f p = quoral::mapPoint(m, pivot);
    a.x = p.x;
    a.y = p.y;
    // Element 0 is the x scale only while the node is not rotated. The rows apply it to both axes,
    // so it also assumes equal scaling in x and y.
    a.scale = m.m[0];
    return a;
}

int32_t frameMs(const quoral::Engine* engine)
{
    return engine ? engine->lastStep : 0;
}

} // namespace preview_rows

using namespace preview_rows;

// Two neighbouring ids share each word; 6 lies between the pairs and falls to the default.
std::u16string raceWord(int32_t race)
{
    switch (race) {
    case 0:
    case 1:
        return u"Elf";
    case 2:
    case 3:
        return u"Human";
    case 4:
    case 5:
        return u"Goblin";
    case 7:
    case 8:
        return u"Lizardman";
    case 9:
    case 10:
        return u"Dwarf";
    case 11:
    case 12:
        return u"Orc";
    case 13:
    case 14:
        return u"Frogman";
    case 15:
    case 16:
        return u"Undead";
    default:
        return u"";
    }
}

std::u16string classWord(int32_t classId)
{
    static const char16_t* const words[] = {u"Warrior", u"Ranger", u"Mage", u"Rogue"};
    return classId >= 1 && classId <= 4 ? words[classId - 1] : u"";
}

// The class counts from 1 but the specialization from 0: class 3 with specialization 1 reads
// words[2][1], Water Mage.
std::u16string specializationWord(int32_t classId, int32_t specialization)
{
    static const char16_t* const words[4][2] = {{u"Berserker", u"Guardian"},
                                                {u"Sniper", u"Scout"},
                                                {u"Fire Mage", u"Water Mage"},
                                                {u"Assassin", u"Ninja"}};
    if (classId < 1 || classId > 4 || specialization < 0 || specialization > 1)
        return u"";
    return words[classId - 1][specialization];
}

std::u16string characterLevelLine(int32_t level, int32_t race, int32_t classId)
{
    return u"LV " + widenAscii(std::to_string(level)) + u" " + raceWord(race) + u" " + classWord(classId);
}

std::u16string specializationLine(int32_t classId, int32_t specialization)
{
    return u"Specialization: " + specializationWord(classId, specialization);
}

std::u16string exploredLine(int32_t explored)
{
    std::ostringstream number;
    // The stream keeps six significant digits by default: 250000 prints in full, 1000000 prints as
    // 1e+06.
    number << float(explored);
    return u"Explored: " + widenAscii(number.str()) + u" km\u00b2";
}

std::u16string seedLine(int32_t seed)
{
    return u"Seed: " + widenAscii(std::to_string(seed));
}

std::u16string widenBytes(const char* text)
{
    std::u16string wide;
    // The step through uint8_t keeps bytes above 127 positive: 0xE9 becomes 0x00E9, where a signed
    // char would give 0xFFE9. A null pointer ends the loop at once and gives an empty string.
    for (const char* c = text; c && *c; ++c)
        wide.push_back(char16_t(uint8_t(*c)));
    return wide;
}

// Resets the action state outright on each call, while acceleration and velocity ease on from
// their previous values. The position is not touched here.
void poseCharacterPreview(Creature& character, double dt, bool hovered)
{
    EntityData& e = character.entity;
    const float weight = smoothingFactor(dt, previewEasingRate);
    // The idle pose of the row: no action, no stun, no state flags.
    e.actionTime = 0;
    e.stunTimer = 0;
    e.actionVariant = 0;
    e.physicsFlags = 0;
    e.action = actionIdle;
    character.walkPhase += float(dt) * 0.0075f;
    float& turn = e.rotation[2];
    if (hovered) {
        // A 20 ms frame turns by 1 degree. The angle is not wrapped here and can pass -360 in a
        // long hover; easeToward would unwind those full turns on the way back to 0, hence
        // approachAngle in the other branch.
        turn -= float(dt) * hoverTurnRate;
        character.walkWeight = 0.2f;
        easeToward(e.acceleration, Vec3f{0, 8, 0}, weight);
        easeToward(e.velocity, Vec3f{0, 3, 0}, weight);
    } else {
        turn = approachAngle(turn, 0, weight);
        easeToward(character.walkWeight, 0, weight);
        easeToward(e.acceleration, Vec3f{0, 0, 0}, weight);
        easeToward(e.velocity, Vec3f{0, 0, 0}, weight);
    }
}

float turnWorldPreview(float rotation, double dt, bool hovered)
{
    if (hovered)
        return rotation - float(dt) * hoverTurnRate;
    return approachAngle(rotation, 0, smoothingFactor(dt, previewEasingRate));
}

CharacterPreviewWidget::CharacterPreviewWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(interfaceFontName);
}

// Defined here because the header only declares CreatureDrawer, and unique_ptr needs the full type
// to delete it.
CharacterPreviewWidget::~CharacterPreviewWidget() = default;

void CharacterPreviewWidget::render()
{
    beginRowText(*this);
    if (!character) {
        drawNewRow(*this, u"New character");
        return;
    }
    Creature& c = *character;
    poseCharacterPreview(c, frameMs(engine), isMouseOver());
    gfx::D3D11Renderer* renderer = game ? game->renderer : nullptr;
    if (renderer) {
        CreatureDrawer* drawer = c.drawer;
        if (!drawer) {
            // The row's own drawer is kept between frames and rebuilt only when the row holds a
            // different creature.
            if (!ownDrawer || ownDrawer->creature != &c)
                ownDrawer = std::make_unique<CreatureDrawer>(c);
            drawer = ownDrawer.get();
        }
        const RowAnchor at = anchorOf(node);
        // The offsets scale with the row: an anchor at (300, 50) draws at (400, 160) at scale 1
        // and at (350, 105) at scale 0.5.
        renderer->drawCreaturePreview(*drawer, at.x + 100 * at.scale, at.y + 110 * at.scale, {-95, 0, 45},
                                      at.scale);
        if (engine)
            engine->bindPipeline();
    }
    setTextSize(12);
    setTextFlags(0);
    setTextColor(titleColour);
    drawText(widenBytes(c.entity.name), 200, 30);
    setTextColor(bodyColour);
    drawText(characterLevelLine(c.entity.level, c.entity.race, c.entity.classId), 200, 55);
    setTextColor(lastLineColour);
    drawText(specializationLine(c.entity.classId, c.entity.specialization), 200, 75);
}

WorldPreviewWidget::WorldPreviewWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(interfaceFontName);
}

void WorldPreviewWidget::render()
{
    beginRowText(*this);
    if (!world) {
        drawNewRow(*this, u"New world");
        return;
    }
    WorldInfo& w = *world;
    if (Sprite* model = w.thumbnail.get()) {
        rotation = turnWorldPreview(rotation, frameMs(engine), isMouseOver());
        gfx::D3D11Renderer* renderer = game ? game->renderer : nullptr;
        if (renderer && engine) {
            const RowAnchor at = anchorOf(node);
            quoral::Matrix view;
            view.translate(0, 0, 17);
            view.scale(at.scale * 0.008f, at.scale * 0.008f, at.scale * 0.008f);
            view.rotateX(-120);
            view.rotateZ(rotation + 45);
            // Taking off half the size makes the model turn about its middle rather than a corner.
            // The cast before the division keeps the half of an odd size, 16.5 for 33.
            view.translate(-float(model->getSizeX()) / 2, -float(model->getSizeY()) / 2,
                           -float(model->getSizeZ()) / 2);
            const float width = float(engine->viewport.z), height = float(engine->viewport.w);
            // Cotangent of 22.5 degrees, about 2.414, for a vertical field of view of 45 degrees.
            const float f = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
            quoral::Matrix projection;
            for (float& element : projection.m)
                element = 0;
            // Left-handed, x mirrored.
            projection.m[0] = -f / (width / height);
            projection.m[5] = f;
            // Together with elements 11 and 14 this maps view depth 0.1 to 0 and about 1000 to 1
            // after the division by w.
            projection.m[10] = 1.0001f;
            projection.m[11] = 1;
            projection.m[14] = -0.10001f;
            quoral::Matrix shifted;
            // Turns a pixel position into a shift in coordinates from -1 to 1, with y flipped
            // because pixels count downwards. In a 1280 by 720 viewport, pixel (410, 160) gives
            // about (-0.36, 0.56).
            shifted.translate(2 * (at.x + 110 * at.scale) / width - 1, 1 - 2 * (at.y + 110 * at.scale) / height, 0);
            shifted.multiply(projection);
            renderer->setRenderMode(0);
            renderer->drawSpriteWithMatrices(model, quoral::Matrix(), view, shifted, {1, 1, 1, 1});
        }
    }
    if (engine)
        engine->bindPipeline();
    setTextColor(titleColour);
    setTextFlags(0);
    setTextSize(15);
    drawText(widenBytes(w.name.c_str()), 200, 30);
    setTextSize(12);
    setTextColor(bodyColour);
    drawText(exploredLine(w.extra), 200, 55);
    setTextColor(lastLineColour);
    drawText(seedLine(w.seed), 200, 80);
}

} // namespace zarn
