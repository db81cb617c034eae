#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// UTF-8 text as UTF-16 code units, the form the game keeps player text in; a
// malformed sequence becomes U+FFFD. Parts that never open a window (the
// network client, speech) read names and lines with it too, so it stands
// apart from the window's events.
std::u16string utf16FromUtf8(std::string_view text);

} // namespace platform::text
