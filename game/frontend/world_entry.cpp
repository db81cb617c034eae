/*
 * Moves the game into the world named by wantedWorldSeed and wantedWorldName. enterNewWorld fills
 * in the menu's labels and selections, makes a character and a world, then leaves the switch
 * itself to followWantedWorld. isNeighbourhoodMeshed tells when the player's zone and its eight
 * neighbours have something to draw.
 */
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/nodes/node.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <mutex>

namespace zarn {

void Game::followWantedWorld()
{
    // Held for the whole switch, because the main mutex is let go while the zones unload.
    std::lock_guard switching(worldSwitchLock);
    keepHostOnWantedWorld();
    {
        std::lock_guard guard(world->mainMutex());
        if (isWantedWorld())
            return;
    }
    // The zones of the world being left keep their state in that world's
    // save: they go before the world takes its new seed and file.
    world->unloadAllZones();
    std::lock_guard guard(world->mainMutex());
    // startWorld needs only the main mutex, so the wish may have changed back during the
    // unloading.
    if (isWantedWorld())
        return;
    world->initialise(wantedWorldSeed, wantedWorldName);
    if (newCharacterAwaitsWorld && world->localPlayer) {
        placeAtStart(*world->localPlayer);
        moveKitToCurrentLand(*world->localPlayer);
        newCharacterAwaitsWorld = false;
    }
    world->indexKnownSpecialCells();
}

void Game::enterNewWorld(int32_t seed)
{
    Interface& ui = interface;
    if (ui.startMenuRoot)
        ui.startMenuRoot->setVisible(false);
    // One past the last index stands for a new entry: with three characters it is 3.
    ui.selectedCharacter = int32_t(characters.size());
    selectCharacter();
    if (ui.characterNameLabel)
        ui.characterNameLabel->setText(u"edit", u"Wanderer", true);
    createCharacter();
    if (ui.helpWidget && ui.helpWidget->node)
        ui.helpWidget->node->setVisible(false);
    const std::string seedText = std::to_string(seed);
    if (ui.worldNameLabel)
        ui.worldNameLabel->setText(u"edit", u"world " + std::u16string(seedText.begin(), seedText.end()), true);
    if (ui.worldSeedLabel)
        ui.worldSeedLabel->setText(u"edit", std::u16string(seedText.begin(), seedText.end()), true);
    selectedWorld = int32_t(worlds.size());
    selectWorld();
    createWorld();
    followWantedWorld();
}

void Game::giveStartingCoins(int32_t coins)
{
    // Replaces the purse rather than adding to it; zero or less leaves it alone.
    std::lock_guard guard(world->mainMutex());
    if (world->localPlayer && coins > 0)
        world->localPlayer->inventory.money = coins;
}

bool Game::isNeighbourhoodMeshed() const
{
    std::lock_guard zones(world->zoneMutex());
    std::lock_guard guard(world->mainMutex());
    if (!world->localPlayer || !isWantedWorld())
        return false;
    const WorldPosition& at = world->localPlayer->entity.position;
    // The shift rounds down: x = 5,000,000 is in zone 1 and x = -1 in zone -1, where a division
    // would give 0.
    const int32_t zx = int32_t(at.x >> 22), zy = int32_t(at.y >> 22); // 64 blocks of 65,536
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const Zone* zone = world->findZone(zx + dx, zy + dy);
            if (!zone || !zone->chunk || zone->chunk->buffers.empty())
                return false;
        }
    return true;
}

} // namespace zarn
