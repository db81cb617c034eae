#pragma once

#include <string>

namespace platform::window {

// A modal error box with one button; printed to standard output as well,
// since there may be no display to show it on.
void showMessageBox(const std::string& title, const std::string& text);

} // namespace platform::window
