#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace zarn {

// The player's settings, kept in the plain-text "options.cfg" as one
// "key value" line per field. Copied by value as a whole. What the file
// gives is brought into each field's range (clampToRanges).
struct Options {
    int32_t fullscreen = 1;
    int32_t resolutionX = 0;
    int32_t resolutionY = 0;
    int32_t refreshRate = 0;
    int32_t antiAliasing = 0;
    int32_t renderDistance = 50;
    int32_t cpuPerformance = 1;
    int32_t soundVolume = 100;
    int32_t musicVolume = 100;
    int32_t cameraSpeed = 50;
    int32_t cameraSmoothness = 80;
    int32_t invertY = 0;
    int32_t language = 0;
    int32_t minTimeStep = 0;
    int32_t smallGUI = 0;
    int32_t vsync = 1;
    int32_t showRarity = 1;
    float guiScale = 1.0f;
    float mapScale = 1.0f;
    int32_t musicLoop = 0;
    int32_t antiAliasingSamples = 8;

    static constexpr const char* fileName = "options.cfg";

    // Reads the file over this record: absent keys keep their values. A
    // missing file reads nothing; a value that is not a number leaves its
    // field as it was, and the reading goes on. Then every field is brought
    // into its range. A damaged file (one that lacks a key included) is
    // kept aside and told (readSettingsFile). False when it was damaged and
    // could not be kept: then nothing may write over it.
    bool read(const std::string& path = fileName);
    // The tokens of the stream as they are, unchecked; the first word that
    // is no key, key given twice (it keeps its value from before the
    // reading), or value that is not a number. With `missing`,
    // also what the stream lacks of the 21 keys (missingKeysFault), or
    // nothing when it has them all.
    std::string readFrom(std::istream& in, std::string* missing = nullptr);
    // readFrom, then clampToRanges; the first fault, or else the first
    // value that was out of its range.
    std::string readInRange(std::istream& in, std::string* missing = nullptr);
    // Every field into the range the game can use: switches 0 or 1, the
    // percentages 0 to 100, the resolution 0 to 16,384 (0 and sizes the
    // display lacks fall back to the desktop mode), the refresh rate and
    // the frame time 0 to 1,000, the scales within what the game's own keys
    // reach (a scale that is no number becomes 1), the sample count 1 to 32.
    void clampToRanges();
    // Replaces the file with all 21 keys in their fixed order.
    bool write(const std::string& path = fileName) const;
    void writeTo(std::ostream& out) const;

    bool operator==(const Options&) const = default;
};

static_assert(sizeof(Options) == 84);
static_assert(offsetof(Options, fullscreen) == 0);
static_assert(offsetof(Options, resolutionX) == 4);
static_assert(offsetof(Options, resolutionY) == 8);
static_assert(offsetof(Options, refreshRate) == 12);
static_assert(offsetof(Options, antiAliasing) == 16);
static_assert(offsetof(Options, renderDistance) == 20);
static_assert(offsetof(Options, cpuPerformance) == 24);
static_assert(offsetof(Options, soundVolume) == 28);
static_assert(offsetof(Options, musicVolume) == 32);
static_assert(offsetof(Options, cameraSpeed) == 36);
static_assert(offsetof(Options, cameraSmoothness) == 40);
static_assert(offsetof(Options, invertY) == 44);
static_assert(offsetof(Options, language) == 48);
static_assert(offsetof(Options, minTimeStep) == 52);
static_assert(offsetof(Options, smallGUI) == 56);
static_assert(offsetof(Options, vsync) == 60);
static_assert(offsetof(Options, showRarity) == 64);
static_assert(offsetof(Options, guiScale) == 68);
static_assert(offsetof(Options, mapScale) == 72);
static_assert(offsetof(Options, musicLoop) == 76);
static_assert(offsetof(Options, antiAliasingSamples) == 80);

} // namespace zarn
