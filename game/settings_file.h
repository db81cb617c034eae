#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace zarn {

// Reads a settings file's tokens and gives the first thing in them that is
// not the file's own kind of line (a word that is no key, a value that is
// not a number or out of its range), or nothing for a sound file. It also
// sets `missing` to what it says of the keys this build writes that the
// file lacks, or to nothing when the file has them all.
using SettingsReader = std::function<std::string(std::istream& in, std::string& missing)>;

// "<first> is missing", or "<first> and <n> more <what> are missing".
std::string missingKeysFault(const char* first, int count, const char* what);

// The first fault of a settings file's text as the reader finds it, or in
// its last line (the game ends every line it writes, so a last line without
// its end was cut short), or in the keys it lacks: the game writes every
// key at every start, so a file without one of them lost it.
std::string readSettingsText(const std::string& text, const SettingsReader& read);

// Reads the file with the reader. A missing file reads nothing and is not
// told: it is the game's first start there. A file that is there but cannot
// be read is told, with what lets the game read it, and is held: nothing
// writes over it until a later read finds it readable. A damaged file is
// read to its
// end for what can be read (the rest keeps its default, and the file is
// written anew at every start), so the player's copy is first kept aside as
// "<path>.damaged", on the disk before anything may write over the file,
// and they are told once; one whose copy could not be kept is held. Whether
// it was damaged or unreadable, and whether its copy was kept (only then
// may the file be written over).
enum class SettingsFileState { sound, keptAside, notKept };
SettingsFileState readSettingsFile(const std::string& path, const SettingsReader& read);

// A token of a damaged file as a message may show it: printable, and short.
std::string shownToken(const std::string& token);

// Replaces the file whole (never leaving a part of it); false, with the
// old file kept, when it cannot be written or is held.
bool writeSettingsFile(const std::string& path, const std::function<void(std::ostream&)>& write);

} // namespace zarn
