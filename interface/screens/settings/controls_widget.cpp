#include "interface/screens/settings/controls_widget.h"

#include "game/game.h"
#include "quoral/nodes/node.h"

namespace zarn {

ControlsWidget::ControlsWidget(Game* game, quoral::Node* node, quoral::Node* button, quoral::Node* upButton,
                               quoral::Node* downButton, quoral::Node* scrollButton)
    : BaseWidget(node ? node->engine : nullptr, node, u"controls"), game(game), button(button), upButton(upButton),
      downButton(downButton), scrollButton(scrollButton)
{
}

} // namespace zarn
