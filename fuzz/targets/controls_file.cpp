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
    FUZZ_CHECK(zarn::readSettingsText(out.str(), [&](std::istream& s, std::string& missing) {
                   return reread.readFrom(s, &missing);
               }).empty());
    FUZZ_CHECK(reread == read);

    // Nothing a file holds ends the reading: a whole file after it is read
    // whole, to its last action. An action the damaged text named as well
    // is given twice, and keeps its default: neither binding is taken.
    zarn::ControlBindings player;
    player[zarn::ButtonJump] = {44, zarn::keyboardDevice};
    player[zarn::ButtonZoomOut] = {3, zarn::mouseDevice};
    std::ostringstream playerOut;
    player.writeTo(playerOut);
    std::istringstream damaged(std::string(reinterpret_cast<const char*>(data), size) + "\n" + playerOut.str());
    zarn::ControlBindings after;
    std::string missing;
    after.readFrom(damaged, &missing);
    FUZZ_CHECK(missing.empty());
    const zarn::ControlBindings defaults;
    for (int32_t action = 0; action < zarn::numActions; ++action)
        FUZZ_CHECK(after[action] == player[action] || after[action] == defaults[action]);

    // Any binding a file can hold has a label on every screen.
    static const zarn::KeyNameTable names;
    for (const zarn::ControlBinding& binding : read.bindings) {
        FUZZ_CHECK(!names.bindingText(binding).empty());
        FUZZ_CHECK(!names.shortBindingText(binding).empty());
    }
    return 0;
}
