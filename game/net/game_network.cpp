#include "core/records/creature.h"
#include "game/game.h"
#include "world/world.h"

#include <mutex>

namespace zarn {

ClientHooks Game::clientHooks()
{
    ClientHooks hooks;
    // Each runs inside the client's update, on the main thread, with the
    // world's lock held by the frame.
    hooks.queueChatMessage = [this](const ChatMessage& message) {
        // The host hands every line to every player, its sender's included;
        // the player's own line showed as it was typed.
        const Creature* player = world->localPlayer;
        if (player && message.sender == player->id)
            return;
        chatQueue.push_back(message);
    };
    hooks.addChatMessage = [this](const std::u16string& text, float red, float green, float blue) {
        addChatMessage(text, red, green, blue);
    };
    hooks.zonesToRequest = [this] { return zoneRequests; };
    return hooks;
}

void Game::updateClient()
{
    if (rejoinOwnHost.exchange(false) && !client.isConnectedElsewhere())
        client.joinOwnHost();
    for (ChatMessage& line : clientChat)
        client.outChat.push_back(std::move(line.text));
    clientChat.clear();
    client.update();
    playingElsewhere = client.isConnectedElsewhere();
}

void Game::keepHostOnWantedWorld()
{
    int32_t seed = 0;
    std::string name;
    {
        std::lock_guard guard(world->mainMutex());
        seed = wantedWorldSeed;
        // The host's save beside the player's world, as " world" beside
        // "world".
        name = " " + wantedWorldName;
    }
    {
        std::lock_guard hostWorld(host.world.mainMutex());
        if (host.world.seed() == seed && host.world.name() == name)
            return;
    }
    // Its players and creatures stood on the land being left.
    host.disconnectAll();
    host.saveWorldState();
    host.world.unloadAllZones();
    {
        ScopedLock connections(host.connectionsLock);
        std::lock_guard hostWorld(host.world.mainMutex());
        host.world.removeAllCreatures();
        host.world.initialise(seed, name);
    }
    rejoinOwnHost = true;
}

} // namespace zarn
