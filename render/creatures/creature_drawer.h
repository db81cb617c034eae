#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "render/creatures/world_draw_points.h"
#include "render/draw_lists/draw_list.h"

#include <cstdint>
#include <vector>

namespace zarn {

class Creature;
class Sprite;
class SpriteManager;
struct CreatureDisplay;

// The drawing state one creature keeps between frames: its smoothed pose,
// the models and matrices of its last draw, its weapon trails and birds.
// Constructed and destroyed with its creature; used on the main thread.
class CreatureDrawer {
public:
    explicit CreatureDrawer(Creature& creature);

    // Poses the creature and puts one instance per body part into `list`,
    // each with `colour`, `alpha` and the part's own glow and shine. The
    // offsets (fixed point, 65,536 per block) are added to the display x and
    // y before they become render-space blocks; `elapsedMs` paces the
    // smoothing. `mount` is the creature ridden, or null.
    void draw(gfx::DrawList& list, SpriteManager& models, float elapsedMs, const quoral::Vector4f& colour,
              float alpha, const int64_t* originOffsetX, const int64_t* originOffsetY, Creature* mount,
              const CreatureDisplay& display);

    Creature* creature;
    float animationTime = 0;       // ms into the current animation
    int32_t animation = 0;         // 0: none
    int32_t emoteTime = 0;         // ms since the current emote began
    Sprite* emoteModel = nullptr;  // not owned
    quoral::Vector3f leftHandOffset;
    quoral::Vector3f rightHandOffset;
    quoral::Vector3f leftHandTurn;
    quoral::Vector3f rightHandTurn;
    quoral::Vector3f bodyTurn;
    quoral::Vector3f rootTurn;     // eased as angles
    quoral::Vector3f bodyOffset;   // body units
    quoral::Vector3f headOffset;   // body units
    float headPitch = 0, headRoll = 0, headYaw = 0;
    quoral::Vector3f tailTurn;     // eased as angles
    float lean = 0;
    quoral::Vector3f rootOffset;   // blocks
    float footPitch = 0;
    float pivotHeight = 0;         // blocks
    // Chosen by each draw; null parts are not drawn. Not owned.
    Sprite* headModel = nullptr;
    Sprite* hairModel = nullptr;
    Sprite* bodyModel = nullptr;
    Sprite* upperArmModel = nullptr;
    Sprite* handModel = nullptr;
    Sprite* wingModel = nullptr;
    Sprite* tailModel = nullptr;
    Sprite* footModel = nullptr;
    Sprite* rightItemModel = nullptr;
    Sprite* leftItemModel = nullptr;
    Sprite* shoulderModel = nullptr;
    Sprite* amuletModel = nullptr;
    // The matrix each part was last drawn with (identity at first).
    quoral::Matrix bodyMatrix, upperBodyMatrix, bodyPartMatrix, headMatrix, hairMatrix;
    quoral::Matrix leftUpperArmMatrix, rightUpperArmMatrix, rightItemMatrix, leftItemMatrix;
    quoral::Matrix leftHandMatrix, rightHandMatrix, shoulderMatrix, amuletMatrix;
    quoral::Matrix leftWingMatrix, rightWingMatrix, leftFootMatrix, rightFootMatrix, tailMatrix;
    // [0] right tip, [1] right grip, [2] left tip, [3] left grip: x and y in
    // blocks from the display position, z the absolute height.
    quoral::Vector3f trails[4][16];
    uint8_t drawn = 0;
    int64_t lastOffsetX = 0, lastOffsetY = 0; // fixed point
    std::vector<quoral::Vector3f> birds;
    // Kept by the scene collection after each world draw; previews leave it.
    WorldDrawPoints worldPoints;
};

} // namespace zarn
