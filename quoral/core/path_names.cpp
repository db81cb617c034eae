/*
 * Splits UTF-16 paths by searching for their last separator or dot, and readies names for the file
 * system, with fileOpens testing the very name that openablePath gives.
 */
#include "quoral/core/path_names.h"

#include "quoral/core/narrow_text.h"

#include <filesystem>
#include <fstream>

namespace quoral {

std::u16string folderOf(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"/\\");
    // The separator itself is dropped: "a/b.png" gives "a", and "/b.png" gives an empty string.
    return separator == std::u16string::npos ? path : path.substr(0, separator);
}

std::u16string fileNameOf(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"/\\");
    return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

std::u16string upperExtensionOf(const std::u16string& path)
{
    const size_t dot = path.rfind(u'.');
    // Only the last dot counts: "a.tar.gz" gives "GZ".
    std::u16string extension = dot == std::u16string::npos ? path : path.substr(dot + 1);
    for (char16_t& c : extension)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return extension;
}

std::string openablePath(const std::u16string& path)
{
    std::string name = utf8FromUtf16(path);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

bool fileOpens(const std::u16string& path)
{
    const std::string name = openablePath(path);
    // Only plain files: a device named by a scene file could block or never end.
    std::error_code error;
    // With the error code passed, a missing file answers false instead of throwing.
    if (!std::filesystem::is_regular_file(name, error))
        return false;
    return std::ifstream(name, std::ios::binary).is_open();
}

} // namespace quoral
