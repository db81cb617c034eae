#include "fuzz/fuzz_check.h"
#include "game/frontend/front_end_rules.h"

#include <filesystem>
#include <string>

// The world-creation screen's two typed fields: the seed text, and the name
// that becomes part of the world's file names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units += char16_t(data[i] | data[i + 1] << 8);
    (void)zarn::parseWorldSeed(units);

    const std::string name(reinterpret_cast<const char*>(data), size);
    if (!zarn::isAcceptableWorldName(name))
        return 0;
    const auto file = zarn::worldFileInside("fuzz_save", "world_", name);
    FUZZ_CHECK(file.has_value());
    const std::filesystem::path path(*file);
    FUZZ_CHECK(path.parent_path() == std::filesystem::weakly_canonical(std::filesystem::absolute("fuzz_save")));
    return 0;
}
