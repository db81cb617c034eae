#include "game/settings_file.h"

#include "core/storage/database_salvage.h"
#include "core/storage/save_notices.h"
#include "platform/files/whole_file_write.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zarn {

void readSettingsFile(const std::string& path, const std::function<void(std::istream&)>& read)
{
    std::ifstream in(path);
    if (!in)
        return;
    read(in);
    // A reading that stopped before the end left settings unread, and the
    // file is written anew at every start: the player's copy goes aside.
    if (in.eof())
        return;
    in.close();
    const std::string kept = freeDamagedFileName(path);
    std::error_code failed;
    std::filesystem::copy_file(path, kept, failed);
    noteSaveProblem(path + " could not be read to its end: " +
                    (failed ? "the settings after the fault are lost" : "it is kept as " + kept) + ".");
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
