#pragma once
#include "core/math/rgb_color.h"

#include <array>
#include <cstdint>

// A creature's looks: which catalogue models make up its body, how each part
// is scaled, turned and placed, its size and the trait bits that movement,
// combat, drawing and equipment read. Copied field by field and sent whole.
namespace zarn {

// The catalogue has this many model slots; a part model is a slot or -1.
inline constexpr int kModelSlotCount = 3652;

// Indices of `partModels`.
enum PartModel : int { kModelHead, kModelHair, kModelHand, kModelFoot, kModelBody, kModelTail, kModelArm, kModelWings };
// Indices of `partScales`.
enum PartScale : int { kScaleHead, kScaleBody, kScaleHand, kScaleFoot, kScaleArm, kScaleWeapon, kScaleTail, kScaleShoulder, kScaleWings };
// Indices of `partAngles` (degrees).
enum PartAngle : int { kAngleBody, kAngleHandX, kAngleHandY, kAngleHandZ, kAngleFoot, kAngleWings, kAngleTail };
// Indices of `partOffsets` (x sideways, y forward, z up).
enum PartOffset : int { kOffsetBody, kOffsetHead, kOffsetHand, kOffsetFoot, kOffsetTail, kOffsetWings };

// Bits of `flags` that the rest of the system reads by name.
namespace appearance_flag {
inline constexpr uint32_t kCentreAhead = 0x4;
inline constexpr uint32_t kTwoNaturalWeapons = 0x8;
inline constexpr uint32_t kOneNaturalWeapon = 0x10;
inline constexpr uint32_t kNaturalClothing = 0x20;
inline constexpr uint32_t kBoss = 0x200;
inline constexpr uint32_t kNamedCharacter = 0x2000;
inline constexpr uint32_t kPickUp = 0x4000;
inline constexpr uint32_t kTeam = 0x8000;
inline constexpr uint32_t kStronger = 0x20000;
inline constexpr uint32_t kGreaterBoss = 0x40000;
inline constexpr uint32_t kLever = 0x200000;
inline constexpr uint32_t kGhost = 0x400000;
inline constexpr uint32_t kObstacle = 0x800000;
inline constexpr uint32_t kStrengthBonus = 0x4000000;
} // namespace appearance_flag

using Vec3f = std::array<float, 3>;

struct Appearance {
    uint8_t appearanceByte0 = 0;
    uint8_t appearanceByte1 = 0;
    RgbColor color{255, 255, 255};
    // Never written by the game; kept as a member so that the bytes sent with
    // the record are defined (always zero here).
    uint8_t colorPadding[3] = {0, 0, 0};
    uint32_t flags = 0;
    Vec3f scale{1.0f, 1.0f, 1.0f};
    std::array<int16_t, 8> partModels{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<float, 9> partScales{1.01f, 1.0f, 1.0f, 0.98f, 1.0f, 0.95f, 0.8f, 1.0f, 1.0f};
    std::array<float, 7> partAngles{};
    std::array<Vec3f, 6> partOffsets{{{0.0f, 0.0f, -5.0f},
                                      {0.0f, 0.5f, 5.0f},
                                      {6.0f, 0.0f, 0.0f},
                                      {3.0f, 1.0f, -10.5f},
                                      {0.0f, -8.0f, 2.0f},
                                      {0.0f, 0.0f, 0.0f}}};

    Appearance() = default;
    Appearance(const Appearance& other) { *this = other; }
    // Field by field; the padding bytes are not copied.
    Appearance& operator=(const Appearance& other);
};

static_assert(sizeof(Appearance) == 176);

// The delta's comparison: field by field, floats as floats (a NaN always
// differs), padding ignored.
bool appearanceEquals(const Appearance& a, const Appearance& b);

} // namespace zarn
