/*
 * Builds content paths from the environment setting or, without one, by climbing from the running
 * executable's folder.
 */
#include "platform/files/content_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::string executableFolder()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return exe.parent_path().string();
}

std::string contentPath(const std::string& name)
{
    // An empty setting counts as unset; any other is used without checking that the entry exists.
    if (const char* setting = std::getenv(contentSetting); setting && *setting)
        return (fs::path(setting) / name).string();
    const fs::path beside = fs::path(executableFolder());
    fs::path folder = beside;
    for (int up = 0; up <= 3 && !folder.empty(); ++up) {
        std::error_code error;
        if (fs::exists(folder / name, error))
            return (folder / name).string();
        // The root is its own parent, so climbing further would only repeat the same test.
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return (beside / name).string();
}

} // namespace platform
