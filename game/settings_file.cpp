#include "game/settings_file.h"

#include "core/storage/database_salvage.h"
#include "core/storage/save_notices.h"
#include "platform/files/whole_file_write.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zarn {

namespace {

// Ten thousand times what the game writes: more is no settings file.
constexpr size_t largestSettingsFile = 1 << 20;

bool lastLineEnded(const std::string& text)
{
    const size_t last = text.find_last_not_of(" \t\r\n\v\f");
    return last == std::string::npos || text.find('\n', last) != std::string::npos;
}

} // namespace

std::string readSettingsText(const std::string& text, const SettingsReader& read)
{
    std::istringstream in(text);
    std::string fault = read(in);
    if (fault.empty() && !lastLineEnded(text))
        fault = "its last line is cut short";
    return fault;
}

void readSettingsFile(const std::string& path, const SettingsReader& read)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::string text;
    text.resize(largestSettingsFile + 1);
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    in.close();
    std::string fault;
    if (text.size() > largestSettingsFile) {
        text.resize(largestSettingsFile);
        fault = "it is far too large";
    }
    const std::string readFault = readSettingsText(text, read);
    if (fault.empty())
        fault = readFault;
    if (fault.empty())
        return;
    const std::string kept = freeDamagedFileName(path);
    std::error_code failed;
    std::filesystem::copy_file(path, kept, failed);
    noteSaveProblem(path + " is damaged (" + fault + "): " +
                    (failed ? "it could not be kept, and " : "it is kept as " + kept + ", and ") +
                    "what could not be read is back to its default.");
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
