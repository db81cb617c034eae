#pragma once
#include "core/math/vector.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zarn {

class BaseWidget;
class Creature;
struct GroundItem;
struct Item;

// The text style of one tooltip line, as the widget's style setters take it.
struct TooltipStyle {
    std::u16string font;
    quoral::Vector4f colour{1, 1, 1, 1};
    quoral::Vector4f outlineColour{0, 0, 0, 1};
    float size = 12;
    float outline = 3;
    float lineSpacing = 1;
    float wrapWidth = 0;
    int32_t flags = 0;
};

// Where the tooltip's lines go: draws one text at (x, y) in the style and
// returns the pen after it (its y is the last line's).
class TooltipPen {
public:
    virtual ~TooltipPen() = default;
    virtual quoral::Vector2f draw(const std::u16string& text, float x, float y, const TooltipStyle& style) = 0;
};

// The pen of a screen: the style goes to the widget, then its drawText.
class WidgetTooltipPen : public TooltipPen {
public:
    explicit WidgetTooltipPen(BaseWidget& widget) : widget(widget) {}
    quoral::Vector2f draw(const std::u16string& text, float x, float y, const TooltipStyle& style) override;
    BaseWidget& widget;
};

// What the tooltip needs to know beyond the item: the local player (its
// class, land and stats), and the names the speech engine and the world give.
struct TooltipSources {
    const Creature* player = nullptr;
    std::function<std::u16string(const Item&)> itemName;
    std::function<std::u16string(int32_t factionKind, uint32_t realmSeed)> realmName;
    std::function<int32_t(int32_t landX, int32_t landY)> biomeKind;
    // The biome's name told of the person: "the person's land" and the like.
    std::function<std::u16string(int32_t biome, const std::u16string& person)> originName;
};

// The item's description drawn line by line from (x, y), every size and
// step times the scale; the ground record and the item compared with may be
// null. Returns the cursor after the last line.
quoral::Vector2f writeItemTooltip(TooltipPen& pen, const TooltipSources& sources, const Item& item, int32_t x,
                                  int32_t y, float scale, int32_t wrapWidth, bool showName, bool showClasses,
                                  const GroundItem* ground, const Item* compare);

// An item of type 3 to 9 or 26 whose modifier, read unsigned, is a multiple
// of its rarity's step: it is marked with "+".
bool isSpecialItem(const Item& item);

} // namespace zarn
