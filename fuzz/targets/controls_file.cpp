#include "fuzz/fuzz_check.h"
#include "game/control_bindings.h"
#include "game/key_name_table.h"
#include "game/settings_file.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    zarn::ControlBindings read;
    read.readFrom(in);

    std::ostringstream out;
    read.writeTo(out);
    // What is written reads back the same, and as a sound file.
    zarn::ControlBindings reread;
    FUZZ_CHECK(zarn::readSettingsText(out.str(), [&](std::istream& s) { return reread.readFrom(s); }).empty());
    FUZZ_CHECK(reread == read);

    // Any binding a file can hold has a label on every screen.
    static const zarn::KeyNameTable names;
    for (const zarn::ControlBinding& binding : read.bindings) {
        FUZZ_CHECK(!names.bindingText(binding).empty());
        FUZZ_CHECK(!names.shortBindingText(binding).empty());
    }
    return 0;
}
