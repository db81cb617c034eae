#pragma once
#include "quoral/widgets/widget.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace quoral {
class Engine;
class Node;
class ScalableFont;
} // namespace quoral

namespace zarn {

// One run of a chat row in one opaque colour: a word, or a single space.
struct ChatSegment {
    std::u16string text;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

using ChatRow = std::vector<ChatSegment>;

// The HUD's chat box: coloured rows of messages, oldest first, wrapped to
// the box's width, and below them the line the player types into. It draws
// itself with its own font through the widget render cache, so whatever
// changes what it shows marks it changed. Main thread only.
class ChatWidget : public quoral::Widget {
public:
    // Bounds against peers that keep talking: rows beyond this are dropped,
    // oldest first, as they are added (a box shows far fewer).
    static constexpr size_t maxRows = 100;
    // The longest line the player can type, in UTF-16 units.
    static constexpr size_t maxTypedLength = 256;
    // A longer incoming message is cut to this many units before it is
    // broken into rows.
    static constexpr size_t maxMessageLength = 512;

    // Opens the interface font and draws through the render cache.
    ChatWidget(quoral::Engine* engine, quoral::Node* node);
    ~ChatWidget() override;

    // Drops the rows the box's height cannot show, then draws the rows,
    // the input line and, while typing, the blinking caret.
    void render() override;
    // The node's bounds are the box itself, from (0, 0) to its size.
    quoral::Vector2f getExtentMax() override { return getSize(); }
    bool hasExtent() override { return true; }

    // Channels 0..1, truncated to bytes. A text without a final line feed
    // leaves its row open for the next message.
    void addMessage(const std::u16string& text, float red, float green, float blue);
    void addMessageLines(const std::u16string& text, uint8_t red, uint8_t green, uint8_t blue);
    // A typed unit replaces the selection; control units are ignored.
    void typeChar(char16_t unit);
    // Backspace, Delete, End, Home, Left and Right, selecting with Shift.
    void handleEditKey(int32_t key);
    // The selection, or the character after the caret.
    void deleteAtCaret();
    // Caret and selection anchor back inside the typed text.
    void clampCaret();

    std::deque<ChatRow> rows;
    std::u16string typedText;
    bool typing = false; // set and cleared by the game
    quoral::ScalableFont* font = nullptr; // the font engine's
    int32_t caret = 0;
    // From the caret to the selection's anchor; the selected units lie
    // between caret and caret + selection.
    int32_t selection = 0;

private:
    // A word's width as the box draws it, in local units.
    float measure(const std::u16string& text, const quoral::Matrix& matrix);
    // A text of the box at its pen point (local units) in its fill colour.
    struct ChatWord {
        const std::u16string* text;
        float x, y;
        quoral::Vector4f fill;
    };
    // The words with their black outlines, all of them beneath every fill.
    void drawOutlined(const std::vector<ChatWord>& words, float scale);
    int32_t length() const { return int32_t(typedText.size()); }
};

} // namespace zarn
