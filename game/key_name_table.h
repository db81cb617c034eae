#pragma once

#include "game/control_bindings.h"

#include <cstdint>
#include <map>
#include <string>

namespace zarn {

// Full and short names of the 144 keyboard scan codes a binding can show:
// the controls and help screens use the full names, the HUD the short ones.
// Built once and never changed.
class KeyNameTable {
public:
    KeyNameTable();

    // "Unassigned", "Mouse " and the button number counted from 1, or the
    // key's full name ("Unknown" for a code the table lacks).
    std::u16string bindingText(const ControlBinding& binding) const;
    // "?", "M" and the button number counted from 1, or the short name ("?").
    std::u16string shortBindingText(const ControlBinding& binding) const;

    const std::map<int32_t, std::u16string>& fullNames() const { return fullNames_; }
    const std::map<int32_t, std::u16string>& shortNames() const { return shortNames_; }

private:
    std::map<int32_t, std::u16string> fullNames_;
    std::map<int32_t, std::u16string> shortNames_;
};

} // namespace zarn
