#include "interface/screens/creation/creation_figure_widget.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/creatures/creature_drawer.h"
#include "render/device/d3d11_renderer.h"
#include "world/world.h"

#include <cmath>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace creation_figure {

// The preview drawing sees its creature from this far, through half this
// vertical angle's tangent.
constexpr float previewDistance = 17.0f;
constexpr float previewHalfViewTangent = 0.41421356f; // tan 22.5°
// The menu camera on the creation screen: 8 blocks back, 50 degrees high.
constexpr float menuCameraDistance = 8.0f;
constexpr float menuFieldOfView = 0.8726647f;

} // namespace creation_figure

using namespace creation_figure;

float creationFigureScale(float cameraDistance, float fieldOfView)
{
    return previewDistance * previewHalfViewTangent / (cameraDistance * std::tan(fieldOfView * 0.5f));
}

CreationFigureWidget::CreationFigureWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
}

CreationFigureWidget::~CreationFigureWidget() = default;

void CreationFigureWidget::render()
{
    gfx::D3D11Renderer* renderer = game ? game->renderer : nullptr;
    Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (!renderer || !player || !engine)
        return;
    CreatureDrawer* drawer = player->drawer;
    if (!drawer) {
        if (!ownDrawer || ownDrawer->creature != player)
            ownDrawer = std::make_unique<CreatureDrawer>(*player);
        drawer = ownDrawer.get();
    }
    // Turned as the camera's view turns the world.
    const quoral::Vector3f seen(-float(game->cameraAngles[0]), -float(game->cameraAngles[1]),
                                -float(game->cameraAngles[2]));
    const float width = float(engine->viewport.z), height = float(engine->viewport.w);
    renderer->drawCreaturePreview(*drawer, width * 0.5f, height * 0.5f, seen,
                                  creationFigureScale(menuCameraDistance, menuFieldOfView));
    engine->bindPipeline();
}

} // namespace zarn
