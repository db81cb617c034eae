#include "interface/screens/creation/voxel_widget.h"

#include "game/game.h"
#include "quoral/nodes/node.h"

namespace zarn {

VoxelWidget::VoxelWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u"voxel"), game(game)
{
}

} // namespace zarn
