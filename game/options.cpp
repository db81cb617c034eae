#include "game/options.h"

#include "game/settings_file.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <istream>
#include <ostream>
#include <sstream>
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

bool Options::read(const std::string& path)
{
    return readSettingsFile(path, [this](std::istream& in, std::string& missing) {
               return readInRange(in, &missing);
           }) != SettingsFileState::notKept;
}

std::string Options::readInRange(std::istream& in, std::string* missing)
{
    std::string fault = readFrom(in, missing);
    const Options asRead = *this;
    clampToRanges();
    // Compared as written, so that a scale at its end, which the file holds
    // to six digits, is not taken for one beyond it.
    for (const OptionKey& key : optionKeys) {
        if (!fault.empty())
            break;
        std::ostringstream was, is;
        std::visit([&](auto member) { was << asRead.*member; is << this->*member; }, key.field);
        if (was.str() != is.str())
            fault = std::string("the value of ") + key.name + ", " + was.str() + ", is out of its range";
    }
    return fault;
}

namespace {

void clampInt(int32_t& value, int32_t low, int32_t high)
{
    value = std::clamp(value, low, high);
}

void clampFloat(float& value, float low, float high)
{
    value = std::isnan(value) ? 1.0f : std::clamp(value, low, high);
}

} // namespace

void Options::clampToRanges()
{
    for (int32_t* flag : {&fullscreen, &antiAliasing, &cpuPerformance, &invertY, &smallGUI, &vsync, &showRarity,
                          &musicLoop})
        clampInt(*flag, 0, 1);
    clampInt(resolutionX, 0, 16384);
    clampInt(resolutionY, 0, 16384);
    clampInt(refreshRate, 0, 1000);
    for (int32_t* percent : {&renderDistance, &soundVolume, &musicVolume, &cameraSpeed, &cameraSmoothness})
        clampInt(*percent, 0, 100);
    clampInt(language, 0, 255);
    clampInt(minTimeStep, 0, 1000);
    // What the game's own keys reach: the interface by 1.25 a step from
    // four steps down to five up, the map by 1.1 within three steps.
    clampFloat(guiScale, 0.40959996f, 3.0517578f);
    clampFloat(mapScale, 0.75131476f, 1.3310001f);
    clampInt(antiAliasingSamples, 1, 32);
}

std::string Options::readFrom(std::istream& in, std::string* missing)
{
    std::string fault;
    auto note = [&fault](const std::string& what) {
        if (fault.empty())
            fault = what;
    };
    const Options before = *this;
    bool keyRead[std::size(optionKeys)] = {};
    bool keyTwice[std::size(optionKeys)] = {};
    std::string token;
    while (in >> token) {
        const OptionKey* key = findKey(token);
        if (!key) {
            // Read on past it: what follows may still be the player's.
            note(shownToken(token) + " is no setting");
            continue;
        }
        const size_t k = size_t(key - optionKeys);
        // Which of two values the player meant nobody knows: the field
        // keeps what it had before the reading.
        if (keyRead[k] && !keyTwice[k]) {
            keyTwice[k] = true;
            note(std::string(key->name) + " is given twice");
            std::visit([&](auto member) { this->*member = before.*member; }, key->field);
        }
        keyRead[k] = true;
        // The field is written only when the whole value was read, so a
        // damaged value leaves the field as it was. What the number reading
        // left of the value is read on as tokens: a word that is a key is
        // taken as one, anything else is no setting.
        bool read = std::visit(
            [&](auto member) {
                auto value = this->*member;
                if (!(in >> value))
                    return false;
                this->*member = keyTwice[k] ? before.*member : value;
                return true;
            },
            key->field);
        if (!read) {
            note(std::string("the value of ") + key->name + " is not a number");
            in.clear();
        }
    }
    if (missing) {
        missing->clear();
        int count = 0;
        const char* first = nullptr;
        for (size_t k = 0; k < std::size(optionKeys); ++k)
            if (!keyRead[k] && count++ == 0)
                first = optionKeys[k].name;
        if (count)
            *missing = missingKeysFault(first, count, "settings");
    }
    return fault;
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
