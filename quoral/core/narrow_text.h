#pragma once
#include <cstdint>
#include <string>

namespace quoral {

// Narrow texts of the library (names in scene files, texts set from game
// code) are widened byte by byte as signed values: ASCII keeps its value,
// 0xE9 becomes 0xFFE9.
inline std::u16string widenNarrow(const std::string& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(c))));
    return wide;
}

} // namespace quoral

namespace quoral {

// UTF-16 as UTF-8, for paths and log lines; an unpaired surrogate becomes
// U+FFFD.
std::string utf8FromUtf16(const std::u16string& text);

} // namespace quoral
