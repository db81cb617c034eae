#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quoral {
class Node;
}

namespace zarn {

class Creature;
struct Interface;

// The life-bar template a creature's tag is cloned from: the full tag for
// the hovered creature, a small one for a wounded creature within 40
// blocks, none otherwise (and never a small one for an object).
const char16_t* nameTagTemplate(uint8_t kind, bool team, bool hovered, bool wounded, float distanceSquared);
// "[Smith]" and the other trades of a character's class byte; empty for
// any other byte.
std::u16string occupationLabel(int32_t classByte);

// The names the tags take from the speech engine.
struct NameTagNames {
    std::function<std::u16string(int32_t faction, int64_t nameSeed, int32_t race)> factionName;
    // The creature kind's display name.
    std::function<std::u16string(int32_t race)> kindName;
};

// The texts of one tag.
struct NameTagTexts {
    std::u16string name;
    std::u16string faction;
    std::u16string info;
    quoral::Vector4f infoColour{1, 1, 1, 1};
    std::u16string hitPoints;
    float fraction = 1; // of the life bar filled
};
NameTagTexts nameTagTexts(const Creature& creature, const NameTagNames& names, bool showRarity);

// The window point (pixels) of a tag whose point lies at `view` in the
// camera's space: none behind the camera or outside the window, where
// holding it at the window's edge would set it in a corner over the HUD. A
// point between the top edge and the line `top` is kept down on that line.
std::optional<quoral::Vector2f> nameTagPoint(const quoral::Vector3f& view, const quoral::Matrix& projection,
                                             float width, float height, float top);

// The interface's template node of that name; null for none.
quoral::Node* lifeBarTemplate(const Interface& ui, const char16_t* name);

// A tag cloned from the template under the parent, filled with the texts
// and placed at the window point; the tag node.
quoral::Node* placeNameTag(quoral::Node* templ, quoral::Node* parent, const NameTagTexts& texts, bool hovered,
                           bool object, float x, float y);

} // namespace zarn
