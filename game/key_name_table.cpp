/*
 * Turns a control binding into text for display, in a long and a short form. The constructor
 * copies one static table of scan codes into two maps, and both text methods run the same lookup,
 * differing only in the map and the fixed words they pass to it. After construction the maps are
 * only read.
 */
#include "game/key_name_table.h"

#include <string>

namespace zarn {

namespace {

// One row of the table. The names point at string literals, which live as long as the program, so
// the rows own nothing and the whole table can be constexpr.
struct KeyName {
    int32_t code;
    const char16_t* fullName;
    const char16_t* shortName;
};

// Keyboard scan codes (set-1 make codes, extended keys 0x80 plus the code)
// with their full and short names; short names need not be unique.
constexpr KeyName keyNames[] = {
    {1, u"Escape", u"ESC"},
    {2, u"1", u"1"},
    {3, u"2", u"2"},
    {4, u"3", u"3"},
    {5, u"4", u"4"},
    {6, u"5", u"5"},
    {7, u"6", u"6"},
    {8, u"7", u"7"},
    {9, u"8", u"8"},
    {10, u"9", u"9"},
    {11, u"0", u"0"},
    {12, u"-", u"-"},
    {13, u"=", u"="},
    {14, u"Backspace", u"BS"},
    {15, u"Tab", u"TAB"},
    {16, u"Q", u"Q"},
    {17, u"W", u"W"},
    {18, u"E", u"E"},
    {19, u"R", u"R"},
    {20, u"T", u"T"},
    {21, u"Y", u"Y"},
    {22, u"U", u"U"},
    {23, u"I", u"I"},
    {24, u"O", u"O"},
    {25, u"P", u"P"},
    {26, u"[", u"["},
    {27, u"]", u"]"},
    {28, u"Return", u"RET"},
    {29, u"Left Control", u"LC"},
    {30, u"A", u"A"},
    {31, u"S", u"S"},
    {32, u"D", u"D"},
    {33, u"F", u"F"},
    {34, u"G", u"G"},
    {35, u"H", u"H"},
    {36, u"J", u"J"},
    {37, u"K", u"K"},
    {38, u"L", u"L"},
    {39, u";", u";"},
    {40, u"'", u"'"},
    {41, u"`", u"`"},
    {42, u"Left Shift", u"LS"},
    {43, u"\\", u"\\"},
    {44, u"Z", u"Z"},
    {45, u"X", u"X"},
    {46, u"C", u"C"},
    {47, u"V", u"V"},
    {48, u"B", u"B"},
    {49, u"N", u"N"},
    {50, u"M", u"M"},
    {51, u",", u","},
    {52, u".", u"."},
    {53, u"/", u"/"},
    {54, u"Right Shift", u"RS"},
    {55, u"Numpad *", u"N*"},
    {56, u"Left Alt", u"LA"},
    {57, u"Space", u"SP"},
    {58, u"Caps Lock", u"CL"},
    {59, u"F1", u"F1"},
    {60, u"F2", u"F2"},
    {61, u"F3", u"F3"},
    {62, u"F4", u"F4"},
    {63, u"F5", u"F5"},
    {64, u"F6", u"F6"},
    {65, u"F7", u"F7"},
    {66, u"F8", u"F8"},
    {67, u"F9", u"F9"},
    {68, u"F10", u"F10"},
    {69, u"Num Lock", u"NL"},
    {70, u"Scroll Lock", u"SL"},
    {71, u"Numpad 7", u"N7"},
    {72, u"Numpad 8", u"N8"},
    {73, u"Numpad 9", u"N9"},
    {74, u"Numpad -", u"N-"},
    {75, u"Numpad 4", u"N4"},
    {76, u"Numpad 5", u"N5"},
    {77, u"Numpad 6", u"N6"},
    {78, u"Numpad +", u"N+"},
    {79, u"Numpad 1", u"N1"},
    {80, u"Numpad 2", u"N2"},
    {81, u"Numpad 3", u"N3"},
    {82, u"Numpad 0", u"N0"},
    {83, u"Numpad .", u"N."},
    {86, u"<", u"<"},
    {87, u"F11", u"F11"},
    {88, u"F12", u"F12"},
    {100, u"F13", u"F13"},
    {101, u"F14", u"F14"},
    {102, u"F15", u"F15"},
    {112, u"Kana", u"KN"},
    {115, u"C1", u"C1"},
    {121, u"Convert", u"CON"},
    {123, u"No Convert", u"NCON"},
    {125, u"Yen", u"YEN"},
    {126, u"C2", u"C2"},
    {141, u"Numpad =", u"N="},
    {144, u"Previous Track", u"PT"},
    {145, u"@", u"@"},
    {146, u":", u":"},
    {147, u"_", u"_"},
    {148, u"Kanji", u"KJ"},
    {149, u"Stop", u"ST"},
    {150, u"AX", u"AX"},
    {151, u"Unlabeled", u"UL"},
    {153, u"Next Track", u"NT"},
    {156, u"Numpad Enter", u"NE"},
    {157, u"Right Control", u"RC"},
    {160, u"Mute", u"MUT"},
    {161, u"Calculator", u"CAL"},
    {162, u"Play/Pause", u"PP"},
    {164, u"Media Stop", u"MS"},
    {174, u"Volume -", u"V-"},
    {176, u"Volume +", u"V+"},
    {178, u"Web Home", u"WH"},
    {179, u"Numpad ,", u"N,"},
    {181, u"Numpad /", u"N/"},
    {183, u"SYSRQ", u"SRQ"},
    {184, u"Right Alt", u"RA"},
    {197, u"Pause", u"PAU"},
    {199, u"Home", u"HOM"},
    {200, u"Up Arrow", u"UA"},
    {201, u"Page Up", u"PGU"},
    {203, u"Left Arrow", u"LA"},
    {205, u"Right Arrow", u"RA"},
    {207, u"End", u"END"},
    {208, u"Down Arrow", u"DA"},
    {209, u"Page Down", u"PGD"},
    {210, u"Insert", u"INS"},
    {211, u"Delete", u"DEL"},
    {219, u"Windows Left", u"WL"},
    {220, u"Windows Right", u"WR"},
    {221, u"App Menu", u"AM"},
    {222, u"System Power", u"SP"},
    {223, u"System Sleep", u"SS"},
    {227, u"System Wake", u"SW"},
    {229, u"Web Search", u"WS"},
    {230, u"Web Favorites", u"WF"},
    {231, u"Web Refresh", u"WR"},
    {232, u"Web Stop", u"WST"},
    {233, u"Web Forward", u"WF"},
    {234, u"Web Back", u"WB"},
    {235, u"My Computer", u"MC"},
    {236, u"Mail", u"MA"},
    {237, u"Media Select", u"SEL"},
};

// std::to_string yields only ASCII digits and perhaps a minus sign, so each char widens to the
// UTF-16 unit of the same value.
std::u16string decimal(int64_t number)
{
    std::u16string text;
    for (char c : std::to_string(number))
        text += char16_t(c);
    return text;
}

// The fixed words of one text form. The mouse word is a prefix the button number is joined to
// directly, so any space between them must be part of it, as in "Mouse ".
struct BindingWords {
    const char16_t* unassigned;
    const char16_t* mouse;
    const char16_t* unknown;
};

// The order of the tests matters: unassigned first, then the mouse, and a key lookup for whatever
// is left. Button code 2 of the mouse gives "Mouse 3" in the long form and "M3" in the short one.
std::u16string describe(const ControlBinding& binding, const std::map<int32_t, std::u16string>& names,
                        const BindingWords& words)
{
    // Both fields must be 0. Code 0 on another device that is not the mouse goes on to the lookup
    // and, as the table has no code 0, gives the unknown word.
    if (binding.code == 0 && binding.device == 0)
        return words.unassigned;
    // Counted in 64 bits: a code read from the file may be the largest int.
    if (binding.device == mouseDevice)
        return words.mouse + decimal(int64_t(binding.code) + 1);
    // Uses find rather than operator[], which would add an empty name for an unknown code and
    // cannot be called on a const map.
    auto found = names.find(binding.code);
    return found != names.end() ? found->second : words.unknown;
}

} // namespace

// Both maps are filled from the same rows, so a code found in one is found in the other.
KeyNameTable::KeyNameTable()
{
    for (const KeyName& key : keyNames) {
        // emplace leaves an existing entry alone: if a code were listed twice, its first row would
        // win in both maps.
        fullNames_.emplace(key.code, key.fullName);
        shortNames_.emplace(key.code, key.shortName);
    }
}

// Code 57 from the keyboard gives "Space"; the extended code 156, which is 0x80 + 28, gives
// "Numpad Enter".
std::u16string KeyNameTable::bindingText(const ControlBinding& binding) const
{
    return describe(binding, fullNames_, {u"Unassigned", u"Mouse ", u"Unknown"});
}

// The short text cannot be turned back into a binding: "LA" is both Left Alt (56) and Left Arrow
// (203), and "?" stands for an unassigned binding as well as an unknown code.
std::u16string KeyNameTable::shortBindingText(const ControlBinding& binding) const
{
    return describe(binding, shortNames_, {u"?", u"M", u"?"});
}

} // namespace zarn
