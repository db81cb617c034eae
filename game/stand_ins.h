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

class Game;

struct ChatLine {
    std::u16string text;
    quoral::Vector3f colour{1, 1, 1};
};

// The interface as the game has reached it so far: the real interface
// (gui) with the few records the game's parts still keep beside it.
class InterfaceStandIn {
public:
    // The chat lines kept beside the chat box: the newest, as players on a
    // host may talk without end.
    static constexpr size_t keptChatLines = 256;

    explicit InterfaceStandIn(Game& game) : game(game), gui(&game) {}

    // Builds the real interface on the game's scene engine (none in a game
    // without one) and keeps the display modes. An interface whose scene
    // files are incomplete has printed what is missing; the game then asks
    // to quit instead of running without its screens.
    void init(const DisplayModeList& modes);
    void buildCraftingTabs();
    void relayout(int32_t width, int32_t height);
    // To the chat box when the interface has one; kept in chatLines as well,
    // where a game without screens shows what it said.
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
    uint64_t chatLinesAdded = 0; // every line ever added, the dropped ones too
    // Screen points the pad cursor may jump to, in client pixels; emptied
    // each frame.
    std::vector<std::pair<int32_t, int32_t>> screenPoints;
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
