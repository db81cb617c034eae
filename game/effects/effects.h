#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "render/frame/lights.h"
#include "render/frame/particle.h"
#include "world/world_update.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quoral {
class Engine;
class Node;
} // namespace quoral

namespace zarn {

class World;
class Creature;

// A text that rises (or sinks) from a point of the world and fades: damage,
// "K.O.", gains. Drawn as two text shapes each frame while it lives.
struct FloatingText {
    int32_t age = 0;      // ms
    float rise = -100.0f; // pixels over the whole lifetime; negative is up
    WorldPosition position;
    quoral::Vector2f offset{0, 0}; // pixels, after projection
    quoral::Vector4f colour{1, 1, 1, 1};
    std::u16string text;
    int32_t lifetime = 1000; // ms
    float size = 20.0f;      // font pixels
    int32_t flags = 0;       // the library's text flags
};

// At most this many debris particles live at once; the newest go first.
inline constexpr size_t maxDebrisParticles = 1000;

// Ages and moves the debris: gravity, spin, block collisions, the
// falling-until-touch kind; the dead and the overflow are removed.
void updateDebris(std::vector<Particle>& particles, const World& world, int32_t dt);
// Ages the sparks and removes those past their lifetime.
void ageSparks(std::vector<GameLight>& sparks, int32_t dt);

// The damage number of a hit: whole (truncated) from 1 up, else one decimal.
std::u16string damageNumberText(float damage);
// The word or number a hit shows: "BLOCK", "MISS", "ABSORB" or the damage.
std::u16string hitText(uint8_t kind, float damage);

// Where a floating text stands on a screen of w × h pixels this frame, and
// how far through its life it is; none behind the camera. The position is
// taken from the view's origin in fixed point.
struct ScreenPlacement {
    float x = 0, y = 0;
    float lifeShare = 0; // age / lifetime
};
std::optional<ScreenPlacement> placeFloatingText(const FloatingText& text, const quoral::Matrix& view,
                                                 const quoral::Matrix& projection, const WorldPosition& origin,
                                                 float width, float height);

// The text's two shapes under the layer, at the placement: a dark outline
// first, then the fill, both fading out over the text's life.
void addFloatingTextNodes(quoral::Engine& engine, quoral::Node* layer, const FloatingText& text,
                          const ScreenPlacement& placed);

// The floating texts a hit makes on the player's side (none, "K.O.", the
// damage text, or both), given who the local player is and the target's
// body height in blocks.
std::vector<FloatingText> combatTexts(const HitEvent& hit, int64_t localPlayerId, float targetBodyHeight);

// A gain note beside the player: rises and fades over three seconds.
FloatingText gainText(const std::u16string& text, const quoral::Vector4f& colour, const WorldPosition& at,
                      quoral::Vector2f offset = {5, -100});

// The frame's time t0 → t1 (ms) crosses a multiple of the period, shifted by
// the phase.
bool crossesPeriod(float t0, float t1, int32_t phase, int32_t period);
// The ambient sound a decoration may play at the time of day (ms), or -1:
// birds by day, owls by night, crickets in the afternoon and evening. The
// draw picks among sounds of one source.
struct AmbientSound {
    int32_t slot = -1;
    float volume = 0.1f;
    float pitchBase = 0.9f;
};
AmbientSound dayOrNightSound(int32_t kind, float timeOfDay, int32_t draw);
AmbientSound cricketSound(int32_t kind);
bool isDaytime(float timeOfDay);
bool isCricketTime(float timeOfDay);

} // namespace zarn
