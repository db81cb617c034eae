#pragma once

#include "game/control/player_control.h"
#include "game/control_bindings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zarn {

class Creature;
class Game;

// A creature the controller, the name tags and the overlays may act on this
// frame: alive, within 160 blocks and in view. Nearest first.
using TargetCandidate = CandidateCreature;

// The steps of the frame that other parts of the game build. Each is called
// at its place in the frame when set; an unset one is a step that does
// nothing yet.
struct FrameHooks {
    // Key labels of the action slots and menu bar; the ultimate and use slots.
    std::function<void(Game&)> refreshSlotLabels;
    std::function<void(Game&)> refreshSkillSlots;
    // Events the host sent and the world's last tick: blocks, zones, effects,
    // chat, hits, kills (before the controller).
    std::function<void(Game&)> applyReceivedEvents;
    std::function<void(Game&, double, std::vector<TargetCandidate>&)> controlPlayer;
    // Inventory panel, name tags and speech bubbles.
    std::function<void(Game&, double, std::vector<TargetCandidate>&)> updateOverlays;
    // Bursts, sounds and pick-ups of the last tick; combat texts.
    std::function<void(Game&)> applyTickEvents;
    std::function<void(Game&)> updateClient;
    // Particles and sparks (before the camera); floating texts and ambient
    // particles (after it).
    std::function<void(Game&, double)> updateEffects;
    std::function<void(Game&, double)> projectFloatingTexts;
    std::function<void(Game&, double)> spawnAmbientParticles;
    std::function<void(Game&, double)> updateInterface;
    // Music choice, land panel, quick-item slot and ring.
    std::function<void(Game&, double)> chooseMusic;
    // Experience, level, money and coin gains since the remembered values.
    std::function<void(Game&, int64_t experienceBefore, int32_t levelBefore)> showGains;
    // The formula held in the game is made.
    std::function<void(Game&)> craftItem;
};

// What the frame keeps from one frame to the next besides the game's own
// members: the previous key states for their press edges, the last lag
// report, the menu's open state.
struct FrameMemory {
    std::array<uint8_t, numActions> previousActions{};
    std::optional<uint32_t> lastLagReport;
    bool menuWasOpen = false;
};

} // namespace zarn
