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

StartMenuWidget::StartMenuWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"startmenu"), game(game)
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

InventoryWidget::InventoryWidget(Game* game, int32_t kind, quoral::Node* node, quoral::Node* itemBox,
                                 quoral::Node* upButton, quoral::Node* downButton, quoral::Node* scrollButton,
                                 quoral::Node* leftButton, quoral::Node* rightButton, quoral::Node* itemSelector)
    : BaseWidget(engineOfScreen(node), node, u"inventory"), game(game), kind(kind), itemBox(itemBox),
      upButton(upButton), downButton(downButton), scrollButton(scrollButton), leftButton(leftButton),
      rightButton(rightButton), itemSelector(itemSelector)
{
}

FormulaDetailsWidget::FormulaDetailsWidget(Game* game, quoral::Node* node, quoral::Node* itemShadow,
                                           quoral::Node* craftButton, quoral::Node* craftBar)
    : BaseWidget(engineOfScreen(node), node, u"formuladetails"), game(game), itemShadow(itemShadow),
      craftButton(craftButton), craftBar(craftBar)
{
}

HelpWidget::HelpWidget(Game* game, quoral::Node* node) : BaseWidget(engineOfScreen(node), node, u"help"), game(game)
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

QuestionWidget::QuestionWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"question"), game(game)
{
}

SystemWidget::SystemWidget(Game* game, quoral::Node* node)
    : BaseWidget(engineOfScreen(node), node, u"system"), game(game)
{
}

} // namespace zarn
