#include "game/options.h"

#include "game/settings_file.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <variant>

namespace zarn {

namespace {

struct OptionKey {
    const char* name;
    std::variant<int32_t Options::*, float Options::*> field;
};

// In the order the file is written: language before invertY and musicLoop
// before the two scales, unlike the record.
constexpr OptionKey optionKeys[] = {
    {"fullscreen", &Options::fullscreen},
    {"resolutionX", &Options::resolutionX},
    {"resolutionY", &Options::resolutionY},
    {"refreshRate", &Options::refreshRate},
    {"antiAliasing", &Options::antiAliasing},
    {"renderDistance", &Options::renderDistance},
    {"cpuPerformance", &Options::cpuPerformance},
    {"soundVolume", &Options::soundVolume},
    {"musicVolume", &Options::musicVolume},
    {"cameraSpeed", &Options::cameraSpeed},
    {"cameraSmoothness", &Options::cameraSmoothness},
    {"language", &Options::language},
    {"invertY", &Options::invertY},
    {"minTimeStep", &Options::minTimeStep},
    {"smallGUI", &Options::smallGUI},
    {"vsync", &Options::vsync},
    {"showRarity", &Options::showRarity},
    {"musicLoop", &Options::musicLoop},
    {"guiScale", &Options::guiScale},
    {"mapScale", &Options::mapScale},
    {"antiAliasingSamples", &Options::antiAliasingSamples},
};

const OptionKey* findKey(const std::string& token)
{
    for (const OptionKey& key : optionKeys)
        if (token == key.name)
            return &key;
    return nullptr;
}

} // namespace

void Options::read(const std::string& path)
{
    readSettingsFile(path, [this](std::istream& in) { readFrom(in); });
}

void Options::readFrom(std::istream& in)
{
    std::string token;
    while (in && in >> token) {
        const OptionKey* key = findKey(token);
        if (!key)
            continue;
        // The field is written only when the whole value was read, so a
        // damaged value leaves the field as it was.
        bool read = std::visit(
            [&](auto member) {
                auto value = this->*member;
                if (!(in >> value))
                    return false;
                this->*member = value;
                return true;
            },
            key->field);
        if (!read) {
            std::printf("%s: the value of %s is not a number; reading stopped\n", fileName, key->name);
            std::fflush(stdout);
            return;
        }
    }
}

bool Options::write(const std::string& path) const
{
    return writeSettingsFile(path, [this](std::ostream& out) { writeTo(out); });
}

void Options::writeTo(std::ostream& out) const
{
    for (const OptionKey& key : optionKeys) {
        out << key.name << ' ';
        std::visit([&](auto member) { out << this->*member; }, key.field);
        out << '\n';
    }
}

} // namespace zarn
