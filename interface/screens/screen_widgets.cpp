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

OptionsWidget::OptionsWidget(Game* game, quoral::Node* node, quoral::Node* leftButton, quoral::Node* rightButton,
                             quoral::Node* button)
    : BaseWidget(engineOfScreen(node), node, u"options"), game(game), leftButton(leftButton),
      rightButton(rightButton), button(button)
{
}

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

InventoryWidget::InventoryWidget(Game* game, int32_t kind, quoral::Node* node, quoral::Node* itemBox,
                                 quoral::Node* upButton, quoral::Node* downButton, quoral::Node* scrollButton,
                                 quoral::Node* leftButton, quoral::Node* rightButton, quoral::Node* itemSelector)
    : BaseWidget(engineOfScreen(node), node, u"inventory"), game(game), kind(kind), itemBox(itemBox),
      upButton(upButton), downButton(downButton), scrollButton(scrollButton), leftButton(leftButton),
      rightButton(rightButton), itemSelector(itemSelector)
{
}

CharacterWidget::CharacterWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"character"), game(game)
{
}

FormulaDetailsWidget::FormulaDetailsWidget(Game* game, quoral::Node* node, quoral::Node* itemShadow,
                                           quoral::Node* craftButton, quoral::Node* craftBar)
    : BaseWidget(engineOfScreen(node), node, u"formuladetails"), game(game), itemShadow(itemShadow),
      craftButton(craftButton), craftBar(craftBar)
{
}

PreviewWidget::PreviewWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"preview"), game(game)
{
}

AdaptionWidget::AdaptionWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame, quoral::Node* rightArrow)
    : BaseWidget(engineOfScreen(node), node, u"adaption"), game(game), itemFrame(itemFrame), rightArrow(rightArrow)
{
}

EnchantWidget::EnchantWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame)
    : BaseWidget(engineOfScreen(node), node, u"enchant"), game(game), itemFrame(itemFrame)
{
}

VoxelWidget::VoxelWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"voxel"), game(game)
{
}

} // namespace zarn
