/*
 * Keeps a chat history of coloured, wrapped rows and one editable input line, and draws both.
 * Messages pass through addMessageLines, which splits them into tokens and wraps these against the
 * box's width as they arrive, so stored rows are not wrapped again later. render trims the rows to
 * the box's height, places each word in local units and hands the list to drawOutlined. The
 * editing methods share typedText, caret and selection, and call clampCaret before using them as
 * indices.
 */
#include "interface/widgets/chat_widget.h"

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"
#include "interface/interface.h"
#include "quoral/core/engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/nodes/node.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

// The box's text style: size 12 with a chatBlack outline of 3, rows 18 apart.
constexpr float chatTextSize = 12;
constexpr float chatOutline = 3;
constexpr float rowHeight = 18;
constexpr float firstBaseline = 19;
constexpr float leftMargin = 3;
// Spaces advance by this fixed width both when wrapping and when drawing; they are neither
// measured nor drawn.
constexpr float spaceWidth = 5;
// What the rows keep free of the box's width.
constexpr float rightMargin = 30;

constexpr int32_t keyShift = 16;
constexpr int32_t keyBackspace = 8;
constexpr int32_t keyDelete = 46;
constexpr int32_t keyEnd = 35;
constexpr int32_t keyHome = 36;
constexpr int32_t keyLeft = 37;
constexpr int32_t keyRight = 39;

const quoral::Vector4f chatClear(0, 0, 0, 0);
const quoral::Vector4f chatBlack(0, 0, 0, 1);
const quoral::Vector4f chatWhite(1, 1, 1, 1);

bool isSpace(const std::u16string& text) { return text == u" "; }

// Spaces, line feeds and carriage returns each stand alone; the runs of
// other units between them are words.
std::vector<std::u16string> tokens(const std::u16string& text)
{
    // "Hi  you\n" becomes "Hi", " ", " ", "you", "\n": no unit is lost, and neighbouring
    // separators yield no empty word between them.
    std::vector<std::u16string> out;
    std::u16string word;
    for (char16_t unit : text) {
        if (unit == u' ' || unit == u'\n' || unit == u'\r') {
            if (!word.empty())
                out.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is cleared before the next word
            // is collected.
            word.clear();
            out.push_back(std::u16string(1, unit));
        } else {
            word.push_back(unit);
        }
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

uint8_t channelByte(float channel) { return uint8_t(std::clamp(truncateToInt32(channel * 255.0f), 0, 255)); }

} // namespace

ChatWidget::ChatWidget(quoral::Engine* engine, quoral::Node* node) : Widget(engine, node, u"")
{
    if (engine->fontEngine)
        font = engine->fontEngine->getFont(interfaceFontName);
    flags |= quoral::widgetFlagRenderCache;
}

ChatWidget::~ChatWidget() = default;

float ChatWidget::measure(const std::u16string& text, const quoral::Matrix& matrix)
{
    if (!font)
        return 0;
    quoral::Vector2f min, max;
    font->measureText(text, matrix, chatTextSize, chatOutline, 0, 0, 0, min, max, 0, true, -1, true);
    return max.x - min.x;
}

void ChatWidget::addMessage(const std::u16string& text, float red, float green, float blue)
{
    addMessageLines(text, channelByte(red), channelByte(green), channelByte(blue));
}

void ChatWidget::addMessageLines(const std::u16string& text, uint8_t red, uint8_t green, uint8_t blue)
{
    const quoral::Matrix matrix = node ? node->getWorldMatrix() : quoral::Matrix();
    const float limit = std::trunc(getLocalWidth() - rightMargin);
    if (rows.empty())
        rows.emplace_back();
    // The message continues the last open row, so the width already used there is counted first.
    float m = 0;
    for (const ChatSegment& segment : rows.back())
        m += isSpace(segment.text) ? spaceWidth : measure(segment.text, matrix);
    // A row that ends in a word lets the first token that reaches the limit
    // stay with it: a message continued in another colour keeps its word.
    bool carryOver = !rows.back().empty() && !isSpace(rows.back().back().text);

    for (std::u16string& token : tokens(text.substr(0, maxMessageLength))) {
        if (token == u"\n" || token == u"\r") {
            // A final line feed thus leaves an empty row, in which the next message starts.
            rows.emplace_back();
            m = 0;
            continue;
        }
        const float w = isSpace(token) ? spaceWidth : std::trunc(measure(token, matrix));
        m += w;
        if (m >= limit) {
            // With a limit of 300 and an open row of 290 ending in "Hel", a "lo" 15 wide reaches
            // 305 and stays. The count remains past the limit, so the next token wraps.
            if (carryOver) {
                carryOver = false;
            } else {
                rows.emplace_back();
                m = w;
                // A space never begins a wrapped row; its width stays counted.
                if (isSpace(token))
                    continue;
            }
        }
        rows.back().push_back({std::move(token), red, green, blue});
    }
    while (rows.size() > maxRows)
        rows.pop_front();
    changed = true;
}

void ChatWidget::drawOutlined(const std::vector<ChatWord>& words, float scale)
{
    // Every outline goes down before any fill: a word's rim reaches three
    // pixels past its letters, so drawn after the word before it (a sign
    // that speech adds on its own, as in "Hello" "!") or the row above it,
    // it would cover that word's last letter or descenders.
    for (const ChatWord& w : words)
        font->drawText(*w.text, w.x * scale, w.y * scale, chatTextSize, chatOutline, 0, 0, 0, chatClear, chatBlack,
                       chatClear, 0, true);
    for (const ChatWord& w : words)
        font->drawText(*w.text, w.x * scale, w.y * scale, chatTextSize, 0, 0, 0, 0, w.fill, chatClear, chatClear, 0,
                       true);
}

void ChatWidget::render()
{
    const float height = getLocalHeight();
    // A box 100 high keeps 5 rows. The lower bound of 0 keeps a negative height from turning into
    // a huge unsigned count below. Dropped rows are gone for good, even if the box grows later.
    const int32_t fitting = std::max(floorToInt32(height / rowHeight), 0);
    while (rows.size() > size_t(fitting))
        rows.pop_front();
    if (!font || !node)
        return;
    const quoral::Matrix matrix = node->getWorldMatrix();
    const float s = matrix.m[0];
    engine->prepareDraw(node);

    std::vector<ChatWord> words;
    float y = firstBaseline;
    for (const ChatRow& row : rows) {
        float x = leftMargin;
        for (const ChatSegment& segment : row) {
            if (isSpace(segment.text)) {
                x += spaceWidth;
                continue;
            }
            const float width = measure(segment.text, matrix);
            const quoral::Vector4f colour(float(segment.red) / 255.0f, float(segment.green) / 255.0f,
                                          float(segment.blue) / 255.0f, 1.0f);
            // The list holds pointers into rows and typedText, so neither may change until
            // drawOutlined has run.
            words.push_back({&segment.text, x, y, colour});
            x += width;
        }
        y += rowHeight;
    }

    const float inputY = height - 12.0f;
    words.push_back({&typedText, leftMargin, inputY, chatWhite});
    // Static because its address goes into the list and must outlive the block below.
    static const std::u16string caretText = u"|";
    // The caret is hidden for clock values 0 to 499 and shown from 500 to 999. Floored division
    // and modulo keep this rhythm for a negative clock, where % could give -1.
    if (typing && floorModulo(floorDivide(engine->clock, 500), 2) == 1) {
        clampCaret();
        quoral::Vector2f position, size;
        font->getCharacterPosition(typedText, caret, matrix, chatTextSize, chatOutline, 0, 0, 0, position, size, 0,
                                   true);
        words.push_back({&caretText, position.x + leftMargin, inputY, chatWhite});
    }
    drawOutlined(words, s);
}

void ChatWidget::clampCaret()
{
    // The caret is settled first because the selection is relative to it: for "abc", caret 5 and
    // selection -9 become 3 and -3.
    caret = std::clamp(caret, 0, length());
    if (caret + selection < 0)
        selection = -caret;
    if (caret + selection > length())
        selection = length() - caret;
}

void ChatWidget::typeChar(char16_t unit)
{
    clampCaret();
    // Tested before the selection is deleted, so a control unit leaves the selected text in place.
    if (unit < 32)
        return;
    if (selection != 0) {
        deleteAtCaret();
        clampCaret();
    }
    // Checked after the deletion, so a full line still accepts a unit that replaces a selection.
    if (typedText.size() >= maxTypedLength)
        return;
    typedText.insert(size_t(caret), 1, unit);
    ++caret;
}

void ChatWidget::deleteAtCaret()
{
    clampCaret();
    const int32_t n = selection;
    if (n == 0) {
        if (caret < length())
            typedText.erase(size_t(caret), 1);
    } else if (n > 0) {
        typedText.erase(size_t(caret), size_t(n));
    } else {
        // A negative selection lies left of the caret, which must move back with it: in "hello"
        // with caret 4 and selection -3, units 1 to 3 go, leaving "ho" and caret 1.
        typedText.erase(size_t(caret + n), size_t(-n));
        caret += n;
    }
    selection = 0;
}

void ChatWidget::handleEditKey(int32_t key)
{
    clampCaret();
    changed = true;
    const bool shift = engine->isKeyPressed(keyShift);
    switch (key) {
    case keyBackspace:
        if (selection != 0) {
            deleteAtCaret();
        } else if (caret >= 1) {
            typedText.erase(size_t(caret - 1), 1);
            --caret;
        }
        break;
    case keyDelete:
        deleteAtCaret();
        break;
    case keyEnd:
        // The anchor, caret plus selection, has to stay put, so this is worked out before the
        // caret moves. In "hello", Shift+End from caret 1 gives selection -4 and caret 5.
        selection = shift ? selection + caret - length() : 0;
        caret = length();
        break;
    case keyHome:
        selection = shift ? selection + caret : 0;
        caret = 0;
        break;
    case keyLeft:
        if (caret >= 1) {
            --caret;
            // The opposite step in the selection cancels the caret's move and keeps the anchor
            // still. At the start of the line nothing happens, and a selection survives even
            // without Shift.
            selection = shift ? selection + 1 : 0;
        }
        break;
    case keyRight:
        if (caret < length()) {
            ++caret;
            selection = shift ? selection - 1 : 0;
        }
        break;
    default:
        break;
    }
}

} // namespace zarn
