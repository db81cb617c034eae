#include "game/settings_file.h"

#include "core/storage/database_salvage.h"
#include "core/storage/save_notices.h"
#include "platform/files/whole_file_write.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zarn {

namespace {

// Ten thousand times what the game writes: more is no settings file.
constexpr size_t largestSettingsFile = 1 << 20;

constexpr const char* blanks = " \t\r\n\v\f";

bool lastLineEnded(const std::string& text)
{
    const size_t last = text.find_last_not_of(blanks);
    return last == std::string::npos || text.find('\n', last) != std::string::npos;
}

// The player's copy must be on the disk before the game writes the file
// anew: a power cut in between must leave one of them. A file too large to
// read whole is moved aside instead, which copies nothing and loses
// nothing; the new file's write then puts both names on the disk at once.
bool keepAside(const std::string& path, const std::string& text, bool readWhole, const std::string& kept)
{
    if (!readWhole)
        return std::rename(path.c_str(), kept.c_str()) == 0;
    std::error_code failed;
    const auto permissions = std::filesystem::status(path, failed).permissions();
    const mode_t mode = failed ? 0644 : mode_t(permissions & std::filesystem::perms::all);
    return platform::writeWholeFile(kept, text, mode);
}

} // namespace

std::string missingKeysFault(const char* first, int count, const char* what)
{
    return count == 1 ? std::string(first) + " is missing"
                      : std::string(first) + " and " + std::to_string(count - 1) + " more " + what + " are missing";
}

std::string readSettingsText(const std::string& text, const SettingsReader& read)
{
    std::istringstream in(text);
    std::string missing;
    std::string fault = read(in, missing);
    if (text.find_first_not_of(blanks) == std::string::npos)
        return "it is empty";
    if (fault.empty() && !lastLineEnded(text))
        fault = "its last line is cut short";
    return fault.empty() ? missing : fault;
}

SettingsFileState readSettingsFile(const std::string& path, const SettingsReader& read)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return SettingsFileState::sound;
    std::string text;
    text.resize(largestSettingsFile + 1);
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    in.close();
    std::string fault;
    const bool readWhole = text.size() <= largestSettingsFile;
    if (!readWhole) {
        text.resize(largestSettingsFile);
        fault = "it is far too large";
    }
    const std::string readFault = readSettingsText(text, read);
    if (fault.empty())
        fault = readFault;
    if (fault.empty())
        return SettingsFileState::sound;
    const std::string kept = freeDamagedFileName(path);
    const bool keptAside = keepAside(path, text, readWhole, kept);
    noteSaveProblem(path + " is damaged (" + fault + "): " +
                    (keptAside ? "it is kept as " + kept + ", and " : "it could not be kept, and ") +
                    "what could not be read is back to its default.");
    return keptAside ? SettingsFileState::keptAside : SettingsFileState::notKept;
}

std::string shownToken(const std::string& token)
{
    constexpr size_t longest = 24;
    std::string shown;
    for (char c : token.substr(0, longest))
        shown += c > ' ' && c < 127 ? c : '?';
    return "\"" + shown + (token.size() > longest ? "…\"" : "\"");
}

bool writeSettingsFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    // Written on every start: a kill in that moment must not cost the
    // player's settings.
    std::ostringstream text;
    write(text);
    return text && platform::writeWholeFile(path, text.str(), 0644);
}

} // namespace zarn
