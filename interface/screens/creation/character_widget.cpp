#include "interface/screens/creation/character_widget.h"

#include "game/game.h"
#include "quoral/nodes/node.h"

namespace zarn {

CharacterWidget::CharacterWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u"character"), game(game)
{
}

} // namespace zarn
