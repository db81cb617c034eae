#include "interface/selection/selection_rules.h"
#include "game/frontend/front_end_rules.h"

#include <cstdint>
#include <string_view>

namespace zarn {

bool isOnlineWorldName(const std::string& name)
{
    return name.compare(0, 7, "online_") == 0 && name.size() >= 7;
}

bool isValidCharacterName(const std::u16string& name)
{
    return name.size() >= 2 && name.size() <= 15;
}

bool isValidWorldSeed(const std::u16string& seed)
{
    if (seed.empty())
        return false;
    int64_t value = 0;
    for (char16_t c : seed) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
        // Leading zeros are harmless; a value past int32 is not a seed.
        if (value > INT32_MAX)
            return false;
    }
    return true;
}

bool isValidWorldName(const std::u16string& name)
{
    // The name is stored a byte a unit: the stored form is what must be safe.
    return name.size() <= maxWorldNameLength && isAcceptableWorldName(narrowText(name));
}

} // namespace zarn
