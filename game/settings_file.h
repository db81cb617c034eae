#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace zarn {

// The settings files are plain text read token by token. A missing file
// reads nothing.
void readSettingsFile(const std::string& path, const std::function<void(std::istream&)>& read);
// Replaces the file whole (never leaving a part of it); false, with the
// old file kept, when it cannot be written.
bool writeSettingsFile(const std::string& path, const std::function<void(std::ostream&)>& write);

} // namespace zarn
