#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "render/frame/lights.h"
#include "render/frame/particle.h"
#include "world/zone_object_ref.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zarn {
class Creature;
struct Item;
} // namespace zarn

namespace gfx {

// Bits of FrameArguments::flags that the frame reads; the game sets others
// that mean nothing here.
inline constexpr int32_t frameMapFullSize = 0x02; // the map overlay full size, with picking
inline constexpr int32_t frameInventoryKeyHeld = 0x10; // set by the game, read by nothing here
inline constexpr int32_t frameNoHud = 0x20;       // no map overlay and no HUD models
inline constexpr int32_t frameTitle = 0x40;       // the title model
// The local player is left out of the world: a screen of the front end shows
// it by itself.
inline constexpr int32_t frameOwnFigure = 0x80;

// A creature or an item shown on the ring of the character screens; an
// entry with neither is skipped. Not owned.
using PreviewRingEntry = std::pair<zarn::Creature*, zarn::Item*>;

// Everything the game hands one frame, in the order it passes it.
struct FrameArguments {
    zarn::WorldPosition cameraPosition;
    int64_t renderOriginX = 0, renderOriginY = 0; // fixed point
    quoral::Vector3f cameraAngles;                // degrees: pitch, -, yaw
    int32_t width = 0, height = 0;                // back buffer, pixels
    float elapsedMs = 0;                          // at most 1,000
    quoral::Matrix cameraMatrix;                  // not read by the frame
    quoral::Matrix viewMatrix;
    quoral::Matrix projectionMatrix;
    int32_t zoneRadius = 3;
    zarn::WorldPosition mapCentre;
    int32_t mapZoomPower = 0;
    float guiScale = 1;
    const std::vector<zarn::Particle>* particles = nullptr; // null: none
    const std::vector<zarn::GameLight>* lights = nullptr;   // null: none
    std::vector<PreviewRingEntry> previewRing;
    float ringRadius = 0; // pixels
    float ringAngle = 0;  // degrees
    zarn::ZoneObjectRef hoveredGroundItem;
    quoral::Vector2f mapAnchor; // fractions of the width and height
    float mapScale = 1;
    int32_t flags = 0;
};

} // namespace gfx
