#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/lands/land_title.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"
#include "render/map/world_map.h"
#include "speech/creature_names.h"
#include "speech/speech.h"
#include "world/world.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace land_panel {

const quoral::Vector4f panelCyan(0, 1, 1, 1);
const quoral::Vector4f panelWhite(1, 1, 1, 1);

// The player's visited lands, most recent first; null without a player.
const std::list<CellPair>* visitedLands(const Game* game)
{
    if (!game || !game->world || !game->world->localPlayer || !game->world->localPlayer->player)
        return nullptr;
    return &game->world->localPlayer->player->recentLands;
}

// The entry of the selected land; the list's end when there is none or the
// list no longer holds it.
std::list<CellPair>::const_iterator selectedEntry(const std::list<CellPair>& lands,
                                                  const std::optional<CellPair>& selected)
{
    return selected ? std::find(lands.begin(), lands.end(), *selected) : lands.end();
}

void setArrowColour(quoral::Node* arrow, const quoral::Vector4f& colour)
{
    if (arrow && arrow->display)
        arrow->display->fill.currentValue() = colour;
}

bool arrowUnderMouse(quoral::Node* arrow)
{
    return arrow && arrow->widget && arrow->widget->isMouseOver();
}

// Both steps end alike: the title follows, the map is centred on the
// selected land as the game centres it on a block column, and the zoom is
// raised to at least 4.
void finishLandStep(Interface& ui)
{
    ui.updateBiomeCellTitle();
    Game& game = *ui.game;
    if (ui.selectedLand && game.world) {
        const GridPoint centre = game.world->biomeCellCentre(ui.selectedLand->first, ui.selectedLand->second);
        game.centreMapOn(centre.x, centre.y);
    }
    game.mapZoom = std::max(game.mapZoom, 4);
}

} // namespace land_panel

using namespace land_panel;

uint32_t landNameSeed(int32_t x, int32_t y)
{
    return positionHash(x, y);
}

std::u16string landTitle(const Speech* speech, int32_t biome, int32_t x, int32_t y)
{
    const std::u16string name = generateCreatureName(landNameSeed(x, y), -1);
    if (!speech)
        return name;
    return speech->generateTagged(speech->biomeName(biome), u"named", name);
}

// The land's coordinates are kept rather than a place in the list: the
// world's update moves the current land to the front while the map is open.
void Interface::showPreviousBiomeCell()
{
    const std::list<CellPair>* lands = visitedLands(game);
    if (!lands)
        return;
    const auto at = selectedEntry(*lands, selectedLand);
    if (at != lands->end() && at != lands->begin())
        selectedLand = *std::prev(at);
    finishLandStep(*this);
}

void Interface::showNextBiomeCell()
{
    const std::list<CellPair>* lands = visitedLands(game);
    if (!lands)
        return;
    const auto at = selectedEntry(*lands, selectedLand);
    if (at != lands->end() && std::next(at) != lands->end())
        selectedLand = *std::next(at);
    finishLandStep(*this);
}

void Interface::updateBiomeCellTitle()
{
    if (!landPanel)
        return;
    static const std::list<CellPair> noLands;
    const std::list<CellPair>* found = visitedLands(game);
    const std::list<CellPair>& lands = found ? *found : noLands;
    const auto at = selectedEntry(lands, selectedLand);
    const bool entry = at != lands.end();
    if (landPanelRightArrow)
        landPanelRightArrow->setVisible(entry && at != lands.begin());
    if (landPanelLeftArrow)
        landPanelLeftArrow->setVisible(entry && std::next(at) != lands.end());
    if (!entry) {
        // No land to name (nothing visited yet): a blank panel.
        landPanel->setAllTexts(u"");
        return;
    }
    const int32_t biome = game && game->world ? int32_t(game->world->biomeKind(at->first, at->second)) : 0;
    landPanel->setAllTexts(landTitle(speech, biome, at->first, at->second));
}

void Interface::updateLandPanel(int32_t windowHeight)
{
    if (!landPanel)
        return;
    if (worldMapOpen && !landPanel->isVisible()) {
        // The map has just opened: the land the player is in, or was in last.
        const std::list<CellPair>* lands = visitedLands(game);
        if (lands && !lands->empty())
            selectedLand = lands->front();
        else
            selectedLand.reset();
        updateBiomeCellTitle();
    }
    landPanel->setVisible(worldMapOpen);
    if (worldMapOpen) {
        for (quoral::Node* arrow : {landPanelLeftArrow, landPanelRightArrow})
            setArrowColour(arrow, arrowUnderMouse(arrow) ? panelCyan : panelWhite);
    }
    WorldMap* map = game ? game->worldMap : nullptr;
    quoral::Engine* engine = sceneEngine();
    const std::list<CellPair>* lands = visitedLands(game);
    const bool entry = lands && selectedEntry(*lands, selectedLand) != lands->end();
    const bool inCorner = engine && engine->mousePosition.x < guiScale * 300 &&
                          engine->mousePosition.y > float(windowHeight) - guiScale * 90;
    if (worldMapOpen && inCorner && entry) {
        if (map)
            map->selectedCellOverride = {selectedLand->first, selectedLand->second};
        landPanel->setAllTextColors(panelCyan);
        if (cursorRoot)
            cursorRoot->setAllTexts(u"");
    } else {
        if (map)
            map->selectedCellOverride = {WorldMap::none, WorldMap::none};
        landPanel->setAllTextColors(panelWhite);
    }
}

} // namespace zarn
