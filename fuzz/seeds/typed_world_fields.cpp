#include "fuzz/seeds/seed_registry.h"

#include <string>

namespace {

std::vector<uint8_t> text(const std::string& t) { return {t.begin(), t.end()}; }

} // namespace

FUZZ_SEEDS(typed_world_fields)
{
    // The seed field's units are two bytes each, low byte first.
    return {text("My World"), {'1', 0, '2', 0, '3', 0}, {' ', 0, '-', 0, '9', 0, 'x', 0}, text("../../victim"),
            text("online_friend"), text(std::string(64, 'w'))};
}
