#include "interface/screens/settings/options_widget.h"

#include "game/game.h"
#include "quoral/nodes/node.h"

namespace zarn {

OptionsWidget::OptionsWidget(Game* game, quoral::Node* node, quoral::Node* leftButton, quoral::Node* rightButton,
                             quoral::Node* button)
    : BaseWidget(node ? node->engine : nullptr, node, u"options"), game(game), leftButton(leftButton),
      rightButton(rightButton), button(button)
{
}

void OptionsWidget::loadOptions()
{
    if (game)
        shownOptions = game->options;
}

} // namespace zarn
