/*
 * Constructs the screens' widgets and hands the options screen its settings. Each constructor
 * passes its node's engine, the node and a fixed screen name to BaseWidget, then stores the game
 * and the button nodes it was given. No drawing or event binding happens here, and the pointers
 * are stored without a null test, so the code that uses them has to allow for null.
 */
#include "interface/screens/screen_widgets.h"

#include "game/game.h"
#include "quoral/nodes/node.h"

namespace zarn {

namespace {

// The base class is initialised before the members, so the engine has to come from the
// constructor's parameter; this makes a null node yield a null engine instead of a crash.
quoral::Engine* engineOfScreen(quoral::Node* node)
{
    return node ? node->engine : nullptr;
}

} // namespace

StartMenuWidget::StartMenuWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"startmenu"), game(game)
{
}

// In each initialiser the name outside the brackets is the member and the one inside is the
// parameter. The nodes are kept as passed, not cloned.
OptionsWidget::OptionsWidget(Game* game, quoral::Node* node, quoral::Node* leftButton, quoral::Node* rightButton,
                             quoral::Node* button)
    : BaseWidget(engineOfScreen(node), node, u"options"), game(game), leftButton(leftButton),
      rightButton(rightButton), button(button)
{
}

// Without a game, shownOptions keeps what it held before.
void OptionsWidget::loadOptions()
{
    if (game)
        shownOptions = game->options;
}

ControlsWidget::ControlsWidget(Game* game, quoral::Node* node, quoral::Node* button, quoral::Node* upButton,
                               quoral::Node* downButton, quoral::Node* scrollButton)
    : BaseWidget(engineOfScreen(node), node, u"controls"), game(game), button(button), upButton(upButton),
      downButton(downButton), scrollButton(scrollButton)
{
}

MultiplayerWidget::MultiplayerWidget(Game* game, quoral::Node* node, quoral::Node* button, quoral::Node* upButton,
                                     quoral::Node* downButton, quoral::Node* scrollButton)
    : BaseWidget(engineOfScreen(node), node, u"multiplayer"), game(game), button(button), upButton(upButton),
      downButton(downButton), scrollButton(scrollButton)
{
}

CharacterStyleWidget::CharacterStyleWidget(Game* game, quoral::Node* node, quoral::Node* leftButton,
                                           quoral::Node* rightButton)
    : BaseWidget(engineOfScreen(node), node, u"characterstyle"), game(game), leftButton(leftButton),
      rightButton(rightButton)
{
}

MapOverlayWidget::MapOverlayWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"mapoverlay"), game(game)
{
}

SpeechWidget::SpeechWidget(Game* game, quoral::Node* node, quoral::Node* nextButton, quoral::Node* endButton)
    : BaseWidget(engineOfScreen(node), node, u"speech"), game(game), nextButton(nextButton), endButton(endButton)
{
}

// This screen and those after it take no button nodes, only the game and their own node.
CharacterWidget::CharacterWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"character"), game(game)
{
}

HelpWidget::HelpWidget(Game* game, quoral::Node* node) : BaseWidget(engineOfScreen(node), node, u"help"), game(game)
{
}

PreviewWidget::PreviewWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"preview"), game(game)
{
}

VoxelWidget::VoxelWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"voxel"), game(game)
{
}

QuestionWidget::QuestionWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"question"), game(game)
{
}

SystemWidget::SystemWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"system"), game(game)
{
}

} // namespace zarn
