#pragma once

#include <string>

namespace platform {

// The name of the setting that points the program at its content: a folder
// that holds "sprites" and the other content the program reads.
inline constexpr const char* contentSetting = "DRAVENMOOR_CONTENT";

// Where the content entry `name` (a folder or file such as "sprites") is:
// inside the folder the environment setting DRAVENMOOR_CONTENT names, when
// set; else beside the executable, or in one of the three folders above it
// where the build tree keeps generated content for its test and tool
// programs; else the path beside the executable, so missing content stays
// missing and is never looked for in the current folder.
std::string contentPath(const std::string& name);

// The folder of the running executable, without a trailing slash; empty when
// it cannot be found.
std::string executableFolder();

} // namespace platform
