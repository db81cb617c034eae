/*
 * Writes two sets of bindings through ControlBindings::writeTo and takes the text as seeds: the
 * defaults, and a set with keyboard and mouse buttons changed and one binding of {0, 0}.
 */
#include "fuzz/seeds/seed_registry.h"
#include "game/control_bindings.h"

#include <sstream>

namespace {

std::vector<uint8_t> written(const zarn::ControlBindings& bindings)
{
    std::ostringstream out;
    bindings.writeTo(out);
    const std::string text = out.str();
    return {text.begin(), text.end()};
}

} // namespace

FUZZ_SEEDS(controls_file)
{
    zarn::ControlBindings rebound;
    rebound[zarn::ButtonJump] = {44, zarn::keyboardDevice};
    rebound[zarn::ButtonZoomIn] = {3, zarn::mouseDevice};
    rebound[zarn::ButtonUse] = {0, 0};
    return {written(zarn::ControlBindings()), written(rebound)};
}
