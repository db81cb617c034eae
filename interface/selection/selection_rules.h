#pragma once
#include <cstdint>
#include <string>

// What the front end's lists and creation screens accept.
namespace zarn {

// A multiplayer world's saved name begins "online_"; "online" alone is the
// player's own.
bool isOnlineWorldName(const std::string& name);
// 2 to 15 code units.
bool isValidCharacterName(const std::u16string& name);
// Decimal digits only, and a value an int32 seed holds.
bool isValidWorldSeed(const std::u16string& seed);
// The game's world-name rule (isAcceptableWorldName) on the name as it is
// stored: world names become save file names.
bool isValidWorldName(const std::u16string& name);
inline constexpr size_t maxWorldNameLength = 32;

} // namespace zarn
