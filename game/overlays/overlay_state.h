#pragma once
#include "core/math/world_position.h"
#include "core/records/item.h"
#include "speech/speech_script.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quoral {
class Node;
}

namespace zarn {

class SpeechWidget;

// The time a page takes to appear: 40 ms a character, one more for the gap
// after every word.
int32_t speechPageDuration(const SpeechPage& page);
// How long a bubble keeps a page: three quarters more than it takes to
// appear, but never more than a second more.
int32_t bubblePageLimit(int32_t duration);

// One talking creature's bubble: its node's widget, the pages still to
// show, the anchor that follows the speaker and the item the speech hands
// over.
struct SpeechBubble {
    SpeechWidget* widget = nullptr; // the engine's; its node is destroyed with the bubble
    quoral::Node* node = nullptr;
    std::vector<SpeechPage> pages;
    int32_t pageIndex = 0;
    float pageTime = 0;    // ms the current page has shown
    float secondTimer = 0; // ms; restarted with every page
    int64_t speakerId = 0;
    int64_t listenerId = 0;
    WorldPosition anchor{};
    Item item;
    bool pageStarted = false; // the current page's effects are applied
};

// The player's own dialogue box: its pages and the release that turns them.
struct DialogueBox {
    std::vector<SpeechPage> pages;
    int32_t pageIndex = 0;
    float pageTime = 0;
    float secondTimer = 0;
    int64_t speakerId = 0;
    bool pageStarted = false;
    // Attack and use as the last frame left them.
    bool attackHeld = false;
    bool useHeld = false;

    enum class Turn { none, next, last };
    // One frame: the page turns once the page has shown a tenth of a
    // second past its time and attack or use is let go (each release turns
    // one page). What the turn did, for its sound.
    Turn step(float dt, bool attackNow, bool useNow);
    bool empty() const { return pages.empty(); }
    void clear();
};

// The emotes a page may open with, and the model slot each shows.
int32_t emoteModelSlot(const std::u16string& firstWord);

// One line of a speech transcript: the speaker's label, then each shown
// word with the blanks speech puts between words.
struct TranscriptPiece {
    std::u16string text;
    quoral::Vector4f colour;
};
std::vector<TranscriptPiece> speechTranscript(const std::u16string& speaker, const SpeechPage& page);

// What the overlays keep from frame to frame.
struct OverlayState {
    std::vector<SpeechBubble> bubbles;
    DialogueBox dialogue;
    // The emotes being shown: creature id → ms shown.
    std::vector<std::pair<int64_t, float>> emotes;
};

} // namespace zarn
