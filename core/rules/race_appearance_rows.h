#pragma once
#include "core/records/appearance.h"

#include <array>
#include <cstdint>
#include <limits>

// The row format of the race look table: each row names only the fields it
// assigns; everything else keeps what the look record held before. Rows are
// written with the chainable setters below, one row a line.
namespace zarn::race_look {

inline constexpr int16_t kKeep = std::numeric_limits<int16_t>::min();
inline constexpr int16_t kNone = -1;
inline constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

constexpr bool isSet(float v) { return v == v; }

// Rows whose draws or choices do not fit a plain assignment.
enum Special : uint8_t {
    kNoSpecial,
    kHumanHand,    // a darker hand for the last three faces
    kParrot,       // one draw picks the red or the blue parrot
    kNomadMale,    // one draw picks head and hand
    kNomadFemale,
    kSaurian,      // eight draws: parts, head size and limb offsets
    kScrub,        // one draw picks green or plain
    kFishSize,     // one draw sizes the fish
    kElephantSize, // one draw sizes the elephant
    kRhinoSize,    // one draw sizes the rhino
};

struct Draw {
    enum Kind : uint8_t { kModel, kColour, kUnused };
    Kind kind = kModel;
    int8_t part = 0;
    int16_t base = 0;
    int16_t count = 1;
};

struct RaceLook {
    int16_t id = -1;
    const char* name = "";
    uint32_t flagBits = 0;
    bool teamRow = false;
    Vec3f sizeValue{kUnset, kUnset, kUnset};
    std::array<int16_t, 8> models{kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep};
    std::array<float, 9> scales{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    std::array<float, 7> angles{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    std::array<Vec3f, 6> offsets{{{kUnset, kUnset, kUnset}, {kUnset, kUnset, kUnset}, {kUnset, kUnset, kUnset},
                                  {kUnset, kUnset, kUnset}, {kUnset, kUnset, kUnset}, {kUnset, kUnset, kUnset}}};
    int16_t lookHeadBase = 0;
    int16_t lookHeadCount = 0; // 0: the head does not follow the look
    int16_t lookHairBase = 0;
    int16_t lookHairCount = 0;
    bool colourFromLook = false;
    int32_t fixedColour = -1; // 0xRRGGBB, or -1
    Special specialRule = kNoSpecial;
    std::array<Draw, 2> draws{};
    int8_t drawCount = 0;

    constexpr RaceLook add(uint32_t bits) const { RaceLook r = *this; r.flagBits |= bits; return r; }
    constexpr RaceLook team() const { RaceLook r = *this; r.teamRow = true; return r; }
    constexpr RaceLook size(float x, float y, float z) const { RaceLook r = *this; r.sizeValue = {x, y, z}; return r; }

    constexpr RaceLook model(int part, int slot) const { RaceLook r = *this; r.models[part] = static_cast<int16_t>(slot); return r; }
    constexpr RaceLook head(int slot) const { return model(kModelHead, slot); }
    constexpr RaceLook hair(int slot) const { return model(kModelHair, slot); }
    constexpr RaceLook hand(int slot) const { return model(kModelHand, slot); }
    constexpr RaceLook foot(int slot) const { return model(kModelFoot, slot); }
    constexpr RaceLook body(int slot) const { return model(kModelBody, slot); }
    constexpr RaceLook tail(int slot) const { return model(kModelTail, slot); }
    constexpr RaceLook arm(int slot) const { return model(kModelArm, slot); }
    constexpr RaceLook wings(int slot) const { return model(kModelWings, slot); }

    constexpr RaceLook partScale(int part, float s) const { RaceLook r = *this; r.scales[part] = s; return r; }
    constexpr RaceLook headScale(float s) const { return partScale(kScaleHead, s); }
    constexpr RaceLook bodyScale(float s) const { return partScale(kScaleBody, s); }
    constexpr RaceLook handScale(float s) const { return partScale(kScaleHand, s); }
    constexpr RaceLook footScale(float s) const { return partScale(kScaleFoot, s); }
    constexpr RaceLook armScale(float s) const { return partScale(kScaleArm, s); }
    constexpr RaceLook weaponScale(float s) const { return partScale(kScaleWeapon, s); }
    constexpr RaceLook tailScale(float s) const { return partScale(kScaleTail, s); }
    constexpr RaceLook shoulderScale(float s) const { return partScale(kScaleShoulder, s); }
    constexpr RaceLook wingsScale(float s) const { return partScale(kScaleWings, s); }

    constexpr RaceLook angle(int part, float degrees) const { RaceLook r = *this; r.angles[part] = degrees; return r; }
    constexpr RaceLook bodyAngle(float d) const { return angle(kAngleBody, d); }
    constexpr RaceLook handAngles(float x, float y, float z) const { return angle(kAngleHandX, x).angle(kAngleHandY, y).angle(kAngleHandZ, z); }
    constexpr RaceLook footAngle(float d) const { return angle(kAngleFoot, d); }
    constexpr RaceLook wingsAngle(float d) const { return angle(kAngleWings, d); }
    constexpr RaceLook tailAngle(float d) const { return angle(kAngleTail, d); }

    constexpr RaceLook offset(int part, float x, float y, float z) const { RaceLook r = *this; r.offsets[part] = {x, y, z}; return r; }
    constexpr RaceLook bodyAt(float x, float y, float z) const { return offset(kOffsetBody, x, y, z); }
    constexpr RaceLook headAt(float x, float y, float z) const { return offset(kOffsetHead, x, y, z); }
    constexpr RaceLook handAt(float x, float y, float z) const { return offset(kOffsetHand, x, y, z); }
    constexpr RaceLook footAt(float x, float y, float z) const { return offset(kOffsetFoot, x, y, z); }
    constexpr RaceLook tailAt(float x, float y, float z) const { return offset(kOffsetTail, x, y, z); }
    constexpr RaceLook wingsAt(float x, float y, float z) const { return offset(kOffsetWings, x, y, z); }

    constexpr RaceLook color(int red, int green, int blue) const { RaceLook r = *this; r.fixedColour = (red << 16) | (green << 8) | blue; return r; }
    constexpr RaceLook lookColor() const { RaceLook r = *this; r.colourFromLook = true; return r; }
    constexpr RaceLook lookHead(int base, int count) const { RaceLook r = *this; r.lookHeadBase = static_cast<int16_t>(base); r.lookHeadCount = static_cast<int16_t>(count); return r; }
    constexpr RaceLook lookHair(int base, int count) const { RaceLook r = *this; r.lookHairBase = static_cast<int16_t>(base); r.lookHairCount = static_cast<int16_t>(count); return r; }

    constexpr RaceLook withDraw(Draw d) const { RaceLook r = *this; r.draws[r.drawCount++] = d; return r; }
    // part = base + rand() % count
    constexpr RaceLook draw(int part, int base, int count) const { return withDraw({Draw::kModel, static_cast<int8_t>(part), static_cast<int16_t>(base), static_cast<int16_t>(count)}); }
    // colour = (third, second, first) draw, each modulo 256
    constexpr RaceLook drawColor() const { return withDraw({Draw::kColour, 0, 0, 1}); }
    constexpr RaceLook drawUnused() const { return withDraw({Draw::kUnused, 0, 0, 1}); }
    constexpr RaceLook special(Special s) const { RaceLook r = *this; r.specialRule = s; return r; }
};

// The rows, indexed by race id 0 … 305.
const RaceLook& raceLookRow(int race);

} // namespace zarn::race_look
