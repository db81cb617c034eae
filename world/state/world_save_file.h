#pragma once
#include <string>

namespace zarn {

// A world name as a file-name part: letters, digits and '-' stand as they
// are; every other byte becomes '_' and two hex digits, so two names never
// share a file. A very long name is cut and given a hash of the whole name.
std::string safeFileNamePart(const std::string& name);

// Each world keeps its state in a file of its own, "<folder>/world_<name>.db",
// so switching worlds never reads or overwrites another world's state, and
// deleting a world deletes its file alone.
std::string worldSaveFile(const std::string& folder, const std::string& worldName);

} // namespace zarn
