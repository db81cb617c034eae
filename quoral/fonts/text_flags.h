#pragma once
#include <cstdint>

namespace quoral {

// Text flags shared by every text operation of the fonts and text shapes.
enum TextFlag : int32_t {
    textCentreX = 0x1,   // every line centred on x
    textRightX = 0x2,    // every line ends at x (ignored with textCentreX)
    textCentreY = 0x4,   // the block centred vertically on y
    textBottomY = 0x8,   // the block's lower edge at y (ignored with textCentreY)
    textWrapFirst = 0x10 // broken into lines no wider than the wrap width first
};

} // namespace quoral
