/*
 * Spreads a salt and 76 drawn values over an array of 77 elements. The table gives the element for
 * each draw, and since it lists 0 to 76 once each except 8, fillSeededValues writes the whole
 * array and no drawn value lands on the salt.
 */
#pragma once
#include <array>
#include <cstdint>

namespace zarn {

// The world's seeded values keep the salt at element 8 and the further
// values, in the order they are drawn, at these elements.
inline constexpr std::array<int32_t, 76> furtherValueElements = {
    0,  1,  2,  3,                                                  //
    9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, //
    25, 26, 27, 28,                                                 //
    29, 30, 31, 32, 33, 34, 35, 36,                                 //
    37, 38, 39, 40, 41, 42, 43, 44,                                 //
    45, 46, 47, 48, 49, 50,                                         //
    51, 52, 53, 54, 55, 56,                                         //
    57, 58, 59, 60, 61, 62, 63, 64, 65, 66,                         //
    67, 68, 69, 70,                                                 //
    71, 72,                                                         //
    4,  5,  6,  7,                                                  //
    73, 74,                                                         //
    75, 76,                                                         //
};

inline constexpr int32_t worldSaltElement = 8;

inline void fillSeededValues(std::array<int32_t, 77>& seeded, int32_t salt,
                             const std::array<int32_t, 76>& furtherInDrawOrder)
{
    seeded[worldSaltElement] = salt;
    // Draw order and element order differ: counting from 0, draw 4 goes to element 9, and elements
    // 4 to 7 wait for draws 68 to 71.
    for (size_t i = 0; i < furtherInDrawOrder.size(); ++i)
        seeded[static_cast<size_t>(furtherValueElements[i])] = furtherInDrawOrder[i];
}

} // namespace zarn
