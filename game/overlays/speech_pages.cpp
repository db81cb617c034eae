/*
 * Holds the timing and text rules of speech pages, free of drawing. A page's length in characters
 * sets how long it takes to appear, and from that follow both a bubble's limit and the moment the
 * dialogue box accepts a key release.
 */
#include "game/overlays/overlay_state.h"

#include <algorithm>
#include <cmath>

namespace zarn {

int32_t speechPageDuration(const SpeechPage& page)
{
    int32_t characters = 0;
    for (const SpeechWord& word : page.words)
        characters += int32_t(word.word.size()) + 1;
    return characters * 40;
}

// The two limits cross near 1333 ms: a duration of 400 gives 700, while 2000 gives 3000 rather
// than 3500.
int32_t bubblePageLimit(int32_t duration)
{
    return std::min(int32_t(1.75f * float(duration)), duration + 1000);
}

DialogueBox::Turn DialogueBox::step(float dt, bool attackNow, bool useNow)
{
    Turn turn = Turn::none;
    if (pages.empty())
        return turn;
    pageTime += dt;
    // An index outside the pages counts as a duration of 0.
    const int32_t duration =
        pageIndex >= 0 && size_t(pageIndex) < pages.size() ? speechPageDuration(pages[size_t(pageIndex)]) : 0;
    if (pageTime > float(duration + 100)) {
        const bool released = (attackHeld && !attackNow) || (useHeld && !useNow);
        if (released) {
            ++pageIndex;
            pageTime = 0;
            secondTimer = 0;
            pageStarted = false;
            turn = size_t(pageIndex) < pages.size() ? Turn::next : Turn::last;
        }
        attackHeld = attackNow;
        useHeld = useNow;
    } else {
        // A press held from before the page was complete does not turn it.
        attackHeld = false;
        useHeld = false;
    }
    // Clearing resets the index, so the turn is decided before it.
    if (size_t(pageIndex) >= pages.size())
        clear();
    return turn;
}

// The held flags are left as they are; step resets them while a page is still appearing.
void DialogueBox::clear()
{
    pages.clear();
    pageIndex = 0;
    pageTime = 0;
    secondTimer = 0;
    speakerId = 0;
    pageStarted = false;
}

int32_t emoteModelSlot(const std::u16string& firstWord)
{
    static const std::pair<const char16_t*, int32_t> emotes[] = {
        {u"!alert", 3565}, {u"!question", 3564}, {u"!love", 3568}, {u"!angry", 3566}, {u"!sweat", 3569}};
    for (const auto& [word, slot] : emotes)
        if (firstWord == word)
            return slot;
    return -1;
}

std::vector<TranscriptPiece> speechTranscript(const std::u16string& speaker, const SpeechPage& page)
{
    const quoral::Vector4f labelColour(0.2f, 1, 1, 1);
    std::vector<TranscriptPiece> pieces{{speaker + u": ", labelColour}};
    bool first = true;
    for (const SpeechWord& word : page.words) {
        // Words such as "!love" are commands and are not shown, but a lone "!" is punctuation and
        // stays.
        if (word.word.size() >= 2 && word.word[0] == u'!')
            continue;
        static const char16_t* const glued[] = {u".", u"-", u",", u";", u"!", u"?", u":", u"'"};
        const bool gluedToLast =
            std::any_of(std::begin(glued), std::end(glued), [&](const char16_t* sign) { return word.word == sign; });
        // The words "Hello", "," and "you" from Ann read "Ann: Hello, you".
        pieces.push_back({(first || gluedToLast ? u"" : u" ") + word.word, word.color});
        first = false;
    }
    pieces.push_back({u"\n", labelColour});
    return pieces;
}

} // namespace zarn
