#include "interface/screens/creation/character_style_widget.h"

#include "game/game.h"
#include "quoral/nodes/node.h"

namespace zarn {

CharacterStyleWidget::CharacterStyleWidget(Game* game, quoral::Node* node, quoral::Node* leftButton,
                                           quoral::Node* rightButton)
    : BaseWidget(node ? node->engine : nullptr, node, u"characterstyle"), game(game), leftButton(leftButton),
      rightButton(rightButton)
{
}

} // namespace zarn
