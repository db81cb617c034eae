#include "interface/screens/screen_widgets.h"

#include "game/game.h"
#include "quoral/nodes/node.h"

namespace zarn {

namespace {

quoral::Engine* engineOfScreen(quoral::Node* node)
{
    return node ? node->engine : nullptr;
}

} // namespace

MapOverlayWidget::MapOverlayWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"mapoverlay"), game(game)
{
}

PreviewWidget::PreviewWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"preview"), game(game)
{
}

} // namespace zarn
