/*
 * Answers the front end's buttons, either by passing the press to the game or by switching the
 * visibility of the screen roots. Without a game the way forward is character selection, character
 * creation, world selection, new world, and then no screen at all; goBack follows its own table
 * over the same roots.
 */
#include "game/game.h"
#include "interface/interface.h"
#include "interface/setup/setup_scene.h"
#include "quoral/nodes/node.h"

#include <utility>

namespace zarn {

using namespace interface_setup;

// What the front end's buttons do: the game's own actions while a game
// runs the interface, otherwise the screens simply lead on to each other.

void Interface::goBack()
{
    if (game) {
        game->goBack();
        return;
    }
    // World selection leads back to character selection, not to the creation screen that
    // selectCharacter and createCharacter pass through.
    const std::pair<quoral::Node*, quoral::Node*> steps[] = {
        {newWorldRoot, worldSelectionRoot},
        {worldSelectionRoot, characterSelectionRoot},
        {characterCreationRoot, characterSelectionRoot},
        {characterSelectionRoot, startMenuRoot},
    };
    // The return allows one step for each press. Without it, leaving the new-world screen would
    // show world selection, which the next entry would match, and so on down to the start menu. A
    // step with a null target is passed over.
    for (const auto& [from, to] : steps)
        if (shown(from) && to) {
            from->setVisible(false);
            to->setVisible(true);
            return;
        }
}

// Until the saved characters and worlds are listed, every choice leads on
// to the next screen of the front end.
void Interface::selectCharacter()
{
    if (game) {
        game->selectCharacter();
        return;
    }
    // Both roots are checked before either changes, so the old screen is not hidden with none to
    // follow it.
    if (!characterSelectionRoot || !characterCreationRoot)
        return;
    characterSelectionRoot->setVisible(false);
    characterCreationRoot->setVisible(true);
}

void Interface::revealCharacterDelete()
{
    if (game) {
        game->showDeleteCharacter();
        return;
    }
    if (characterDeleteButton)
        characterDeleteButton->setVisible(true);
}

void Interface::deleteCharacter()
{
    if (game) {
        game->deleteCharacter();
        return;
    }
    // With no game there is no record to delete; the button is only hidden again.
    if (characterDeleteButton)
        characterDeleteButton->setVisible(false);
}

void Interface::createCharacter()
{
    if (game) {
        game->createCharacter();
        return;
    }
    if (!characterCreationRoot || !worldSelectionRoot)
        return;
    characterCreationRoot->setVisible(false);
    worldSelectionRoot->setVisible(true);
}

void Interface::selectWorld()
{
    if (game) {
        game->selectWorld();
        return;
    }
    if (!worldSelectionRoot || !newWorldRoot)
        return;
    worldSelectionRoot->setVisible(false);
    newWorldRoot->setVisible(true);
}

void Interface::revealWorldDelete()
{
    if (game) {
        game->showDeleteWorld();
        return;
    }
    if (worldDeleteButton)
        worldDeleteButton->setVisible(true);
}

void Interface::deleteWorld()
{
    if (game) {
        game->deleteWorld();
        return;
    }
    if (worldDeleteButton)
        worldDeleteButton->setVisible(false);
}

// Entering the world leaves the front end.
void Interface::createWorld()
{
    if (game) {
        game->createWorld();
        return;
    }
    if (newWorldRoot)
        newWorldRoot->setVisible(false);
}

void Interface::toggleWorldList()
{
    if (game) {
        game->toggleWorldList();
        return;
    }
    // The label names the list that the next press leads to. Only the flag changes here; the rows
    // follow when rebuildWorldRows next reads it.
    const bool wasOnline = showOnlineWorlds;
    showOnlineWorlds = !showOnlineWorlds;
    if (worldListToggleButton)
        worldListToggleButton->setAllTexts(wasOnline ? u"Multiplayer worlds..." : u"Singleplayer worlds...");
}

} // namespace zarn
