#include "game/settings_file.h"

#include <fstream>

namespace zarn {

void readSettingsFile(const std::string& path, const std::function<void(std::istream&)>& read)
{
    std::ifstream in(path);
    if (in)
        read(in);
}

bool writeSettingsFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return false;
    write(out);
    out.flush();
    return bool(out);
}

} // namespace zarn
