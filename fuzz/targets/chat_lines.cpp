#include "fuzz/fuzz_check.h"
#include "interface/widgets/chat_widget.h"
#include "quoral/core/engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/nodes/node.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Keeps its matrix, so that the font sees the scale it draws at.
class ChatEngine : public quoral::Engine {
public:
    void getMatrix(quoral::Matrix& out) override { out = matrix; }
    void setMatrix(const quoral::Matrix& m) override { matrix = m; }
    quoral::Matrix matrix;
};

} // namespace

// What peers and the keyboard hand the chat box: the first two bytes give
// the box's width and height, the rest is read as little-endian UTF-16
// units. A unit 0xFFxx is the editing key xx & 0x7F, with Shift held when
// bit 0x80 is set; any other unit is both typed and collected into the next
// message, which a unit 0xFEFF sends. Whatever arrives, the rows, the typed line and the
// caret stay within their bounds, and a draw keeps only the rows that fit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    ChatEngine engine;
    engine.fontEngine->addFontFolder(quoral::systemFontFolder);
    quoral::Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"chat");
    auto* chat = new zarn::ChatWidget(&engine, node);
    chat->font = engine.fontEngine->getFont(quoral::fallbackFontName);
    const float width = float(data[0]) * 2.0f, height = float(data[1]) * 2.0f;
    chat->bind({0, 0}, {width, height}, {0, 0}, {width, height}, {});
    chat->typing = true;

    std::u16string message;
    for (size_t i = 2; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        if ((unit & 0xFF00) == 0xFF00) {
            if (unit & 0x80)
                engine.pressedKeys.insert(16);
            else
                engine.pressedKeys.erase(16);
            chat->handleEditKey(unit & 0x7F);
        } else if (unit == 0xFEFF) {
            chat->addMessage(message, 1, 0.5f, 0.25f);
            message.clear();
        } else {
            chat->typeChar(unit);
            message.push_back(unit);
        }
        FUZZ_CHECK(chat->typedText.size() <= zarn::ChatWidget::maxTypedLength);
        FUZZ_CHECK(chat->caret >= 0 && chat->caret <= int32_t(chat->typedText.size()));
        FUZZ_CHECK(chat->caret + chat->selection >= 0 &&
                   chat->caret + chat->selection <= int32_t(chat->typedText.size()));
    }
    chat->addMessage(message, 1, 1, 1);
    FUZZ_CHECK(chat->rows.size() <= zarn::ChatWidget::maxRows);
    engine.clock = 500;
    chat->render();
    FUZZ_CHECK(chat->rows.size() <= size_t(height / 18.0f));
    return 0;
}
