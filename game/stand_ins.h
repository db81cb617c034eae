#pragma once

#include "core/math/vector.h"
#include "core/records/item.h"
#include "game/display_mode_list.h"
#include "interface/interface.h"
#include "speech/speech_script.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class ClientStandIn;
class Game;
class SpriteManager;
struct WorldUpdate;

// The services the game holds that do not exist yet. Each does the least
// that the game's start-up, its small operations and its shut-down ask of
// it, keeps what it was given where a test can see it, and gives way to the
// real service of the same role: the interface, the host and the client.

struct ChatLine {
    std::u16string text;
    quoral::Vector3f colour{1, 1, 1};
};

class InterfaceStandIn {
public:
    explicit InterfaceStandIn(Game& game) : game(game), gui(&game) {}

    // Builds the real interface on the game's scene engine (none in a game
    // without one) and keeps the display modes. An interface whose scene
    // files are incomplete has printed what is missing; the game then asks
    // to quit instead of running without its screens.
    void init(const DisplayModeList& modes);
    void buildCraftingTabs();
    void relayout(int32_t width, int32_t height);
    void addChatMessage(const std::u16string& text, float red, float green, float blue);

    Game& game;
    // The interface itself; what this stand-in still keeps below moves into
    // it as the HUD, the chat box and the speech screens are built.
    Interface gui;
    bool initialised = false;
    DisplayModeList displayModes;
    float scale = 1.0f;
    // The interface's own flags, under the names the game has used.
    bool& worldMapOpen = gui.worldMapOpen;
    bool& menuBarOpen = gui.menuBarOpen;
    int32_t width = 0;
    int32_t height = 0;
    // The inventory screen's selected biome cell.
    int32_t selectedCellX = 0;
    int32_t selectedCellY = 0;
    std::vector<SpeechPage> questionPages;
    std::vector<ChatLine> chatLines;
    // Screen points the pad cursor may jump to, in client pixels; emptied
    // each frame.
    std::vector<std::pair<int32_t, int32_t>> screenPoints;
};

class HostStandIn {
public:
    explicit HostStandIn(SpriteManager* sprites) : sprites(sprites) {}

    void setLocalClient(ClientStandIn* client) { localClient = client; }
    void update(uint32_t /*elapsedMs*/) {}
    void disconnectAll() { localClient = nullptr; }

    SpriteManager* sprites;
    ClientStandIn* localClient = nullptr;
};

class ClientStandIn {
public:
    explicit ClientStandIn(Game& game) : game(game) {}

    // On another player's host; never yet.
    bool isConnectedElsewhere() const { return false; }
    // The local player's own events of the frame, for a host elsewhere.
    // The in-process host sees the same world, so nothing is kept.
    void collectOwnEvents(const WorldUpdate&) { ++ownEventBatches; }
    int32_t ownEventBatches = 0;

    Game& game;
    HostStandIn* host = nullptr;
};

// The registration for peers' requests to connect: while registered, the
// game's peer services hand every request to Game::onP2PSessionRequest.
class PeerRequestCallback {
public:
    ~PeerRequestCallback() { unregister(); }
    void registerFor(Game& game);
    void unregister();
    bool isRegistered() const { return owner != nullptr; }

private:
    Game* owner = nullptr;
};

} // namespace zarn
