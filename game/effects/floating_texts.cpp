/*
 * Turns combat hits and gains into short-lived texts and draws them as screen-space nodes.
 * combatTexts and gainText only fill in FloatingText records; placeFloatingText projects one
 * record to pixels, and addFloatingTextNodes builds its shapes at that spot. The share of life
 * used up, worked out during placement, drives both the drift and the fade. Nothing is kept here
 * between calls, so ageing and removing the records is up to their owner.
 */
#include "game/effects/effects.h"

#include "core/math/position_units.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "world/surroundings/blocks_apart.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

namespace zarn {

namespace {

// One byte becomes one UTF-16 unit, which holds for ASCII such as the digits made here.
std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

quoral::TextShape* textLayer(quoral::Engine& engine, const FloatingText& text)
{
    quoral::TextShape* shape = engine.createTextShape(u"textFX", text.text);
    shape->pixelSize = text.size;
    shape->setString(text.text);
    shape->flags = text.flags;
    shape->fontName = u"resource1.dat";
    return shape;
}

// The shape is rebuilt before its node is made, so the caller sets colours and stroke first.
void placeLayer(quoral::Engine& engine, quoral::Node* parent, quoral::TextShape* shape, float x, float y)
{
    shape->rebuild(true);
    quoral::Node* node = engine.createNode(engine.createTransformation(u"textFX"), shape, nullptr, parent, u"textFX");
    node->setPositionXY(x, y, 0, 0);
}

} // namespace

std::u16string damageNumberText(float damage)
{
    // The sign is dropped, and from 1 upwards the fraction is cut, not rounded: -12.9 reads 12.
    const float magnitude = std::fabs(damage);
    if (magnitude >= 1.0f)
        return widen(std::to_string(int64_t(magnitude)));
    // The default stream format: up to six significant digits, so a tenth
    // that floats cannot hold exactly still reads as one decimal.
    char text[32];
    // Cuts down to tenths: 0.37 becomes floor(3.7) * 0.1 and prints 0.3, while 0.05 prints 0.
    std::snprintf(text, sizeof text, "%g", std::floor(double(magnitude) * 10.0) * 0.1);
    return widen(text);
}

std::u16string hitText(uint8_t kind, float damage)
{
    switch (kind) {
    case hit_kind::blocked: return u"BLOCK";
    case hit_kind::evaded: return u"MISS";
    case hit_kind::absorbed: return u"ABSORB";
    default: return damageNumberText(damage);
    }
}

std::optional<ScreenPlacement> placeFloatingText(const FloatingText& text, const quoral::Matrix& view,
                                                 const quoral::Matrix& projection, const WorldPosition& origin,
                                                 float width, float height)
{
    // The view matrix is applied to coordinates relative to the origin, so the world position is
    // brought into that frame first.
    const Vec3f local = blocksFromTo(origin, text.position);
    const quoral::Vector3f eye = view.transformPoint(quoral::Vector3f(local[0], local[1], local[2]));
    // A point behind the eye would project to a mirrored spot on the screen. The negated test also
    // turns away NaN.
    if (!(eye.z > 0.0f))
        return std::nullopt;
    const quoral::Vector3f ndc = projection.transformPoint(eye);
    ScreenPlacement placed;
    // A text without a lifetime counts as fully aged, which avoids dividing by zero and leaves it
    // transparent.
    placed.lifeShare = text.lifetime > 0 ? float(text.age) / float(text.lifetime) : 1.0f;
    placed.x = width / 2 * ndc.x + width / 2 + text.offset.x;
    // Screen y grows downwards, so ndc.y is flipped: at height 600, 0.5 lands on 150. For the same
    // reason a negative rise moves the text up.
    placed.y = -height / 2 * ndc.y + height / 2 + placed.lifeShare * text.rise + text.offset.y;
    return placed;
}

void addFloatingTextNodes(quoral::Engine& engine, quoral::Node* layer, const FloatingText& text,
                          const ScreenPlacement& placed)
{
    const float fade = 1.0f - placed.lifeShare;
    quoral::TextShape* outline = textLayer(engine, text);
    // The letters of this layer are transparent and only the stroke shows; the fill layer is added
    // after it at the same place.
    outline->colors.currentValue() = {0, 0, 0, 0};
    // Size 60 gets a radius of 7.5; size 20 would get 2.5 and is held at 3.
    outline->strokeRadius = std::max(text.size / 8.0f, 3.0f);
    outline->strokeColors.currentValue() = {0.1f * text.colour.x, 0.1f * text.colour.y, 0.1f * text.colour.z,
                                            text.colour.w * fade};
    placeLayer(engine, layer, outline, placed.x, placed.y);
    quoral::TextShape* fill = textLayer(engine, text);
    fill->colors.currentValue() = {text.colour.x, text.colour.y, text.colour.z, text.colour.w * fade};
    fill->strokeRadius = 0;
    placeLayer(engine, layer, fill, placed.x, placed.y);
}

std::vector<FloatingText> combatTexts(const HitEvent& hit, int64_t localPlayerId, float targetBodyHeight)
{
    std::vector<FloatingText> texts;
    const bool onPlayer = hit.targetId == localPlayerId;
    // K.O. is shown whoever is involved, so it is added before the test that drops hits of no
    // concern to the player.
    if (hit.stunTime != 0) {
        FloatingText ko;
        ko.text = u"K.O.";
        ko.position = hit.position;
        ko.position.z += 2 * fixedOne;
        ko.colour = {1, 1, 0, 1};
        ko.size = 20;
        ko.lifetime = 1000;
        ko.flags = 1;
        ko.rise = onPlayer ? -50.0f : 50.0f;
        texts.push_back(ko);
    }
    const bool concernsPlayer = onPlayer || hit.attackerId == localPlayerId;
    // Normal damage below 0.1 would read as 0, so it gets no number.
    if (!concernsPlayer || hit.kind == hit_kind::specialisationBonus || hit.kind == hit_kind::taming ||
        (hit.kind == hit_kind::normal && std::fabs(hit.damage) < 0.1f))
        return texts;
    FloatingText t;
    t.flags = 1;
    t.lifetime = 1000;
    t.position = hit.position;
    // A taller body starts its text lower: height 2 gives 2 blocks up, height 4 gives 1.
    t.position.z += fixedFromDouble(2.0f + (1.0f - 0.5f * targetBodyHeight));
    // The hurt-sound flag marks a heavy hit: larger, and thrown higher.
    const bool heavy = hit.critical != 0;
    // Healing is tested first, so it is green whoever receives it.
    if (hit.damage < 0)
        t.colour = {0.4f, 1, 0.5f, 1};
    else if (onPlayer)
        t.colour = {1, 0.3f, 0.3f, 1};
    else if (hit.strong)
        t.colour = {1, 1, 0.25f, 1};
    else
        t.colour = {1, 1, 1, 1};
    // On the player the number starts a block lower and sinks; on others it climbs, which keeps
    // the two apart.
    if (onPlayer) {
        t.position.z -= fixedOne;
        t.rise = 100;
    } else {
        t.rise = heavy ? -200.0f : -100.0f;
    }
    t.size = heavy ? 60.0f : 20.0f;
    t.text = hitText(hit.kind, hit.damage);
    texts.push_back(t);
    return texts;
}

FloatingText gainText(const std::u16string& text, const quoral::Vector4f& colour, const WorldPosition& at,
                      quoral::Vector2f offset)
{
    FloatingText t;
    t.text = text;
    t.colour = colour;
    t.lifetime = 3000;
    t.rise = -100;
    t.offset = offset;
    t.size = 16;
    t.flags = 0;
    t.position = at;
    return t;
}

} // namespace zarn
