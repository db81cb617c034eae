#pragma once
#include <string>

// Paths as the library's files name them: either separator, and a type told
// by the extension in any case.
namespace quoral {

// The text before the last slash or backslash; a bare name is its own folder.
std::u16string folderOf(const std::u16string& path);
// The text after the last slash or backslash (the whole text without either).
std::u16string fileNameOf(const std::u16string& path);
// The text after the last '.', ASCII letters upper-cased; a path without a
// dot is all extension.
std::u16string upperExtensionOf(const std::u16string& path);
// The path in UTF-8 with backslashes turned into slashes, ready to open.
std::string openablePath(const std::u16string& path);
// Whether the path names a regular file that opens for reading.
bool fileOpens(const std::u16string& path);

} // namespace quoral
