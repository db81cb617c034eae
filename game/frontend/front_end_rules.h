#pragma once

#include "core/records/item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

// The rules of the start menu's actions that need no game: the seed typed
// for a new world, which world names are taken, the files a world keeps, the
// new character's kit and recipes, and which peer ids are real players.

// The decimal number at the start of the text, leading blanks skipped; a
// text that starts with no number gives 0, and a number beyond 32 bits
// stops at the nearest limit.
int32_t parseWorldSeed(const std::u16string& text);

// One byte per unit, the low eight bits, as names are stored.
std::string narrowText(const std::u16string& text);

// The longest world name taken, in bytes.
inline constexpr size_t longestWorldName = 32;

// A world name the player may create, as it is stored (one byte a unit):
// 2 to longestWorldName bytes, every one of them safe in a file name (no
// separators, drive or wildcard marks or control characters), no "..", no
// leading dot and no trailing dot or blank. A refused name is described in
// `why`. The new-world screen's button follows the same rule.
bool isAcceptableWorldName(const std::string& name, std::string* why = nullptr);

// The file "<folder>/<prefix><safe form of name>.db" a world keeps, as an
// absolute path, when it lies inside the folder; none otherwise.
std::optional<std::string> worldFileInside(const std::string& folder, const std::string& prefix,
                                           const std::string& name);

// One item of the starting kit: equipment slot (-1: into the inventory),
// type, subtype and material.
struct KitItem {
    int32_t slot;
    uint8_t type;
    int32_t subtype;
    uint8_t material;
};

// The class's weapons, chest armour and carried gear, before the potions
// every class gets; nothing for a class without a kit.
std::vector<KitItem> classKit(int32_t classId);

// The recipes a new character knows, in the order they are granted: the
// seven consumables of the rarity, and at rarity 0 the elixirs, the general
// ingredients and the class's yarn.
std::vector<Item> startingRecipes(int32_t classId, int32_t rarity);

// A 64-bit player id as the peer services define a valid one: account type
// 1 to 10 and universe 1 to 4; an individual account (type 1) has a
// non-zero account number and an instance of at most 4, a clan (7) a
// non-zero account number and instance 0, a game server (3) a non-zero
// account number.
bool isValidPeerId(uint64_t id);

} // namespace zarn
