#pragma once
#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "core/records/item.h"
#include "interface/widgets/base_widget.h"
#include "speech/speech_script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

class Game;

// Words of one character from this set are punctuation in the dialogue
// boxes: they keep close to the word before them and never wrap.
bool isDialoguePunctuation(const std::u16string& word);

// A blip of the talking sound is due whenever the revealed count crosses a
// multiple of three between two draws.
bool talkingSoundDue(float revealedBefore, int32_t charsDrawn);
// The talking sound's pitch: lower for a larger speaker, wobbling while the
// words shake. bodySize is the speaker's first body-size value, none when
// the speaker is gone. Draws from the game's generator: a second number
// first for shaking words, then one always.
float talkingPitch(std::optional<float> bodySize, bool shaking);

// A character's speech, one page at a time, typed out letter by letter with
// a talking sound; markers below the text invite the player on or show the
// speech has ended. The game turns the pages.
class SpeechWidget : public BaseWidget {
public:
    // Each marker given is cloned under the box's own node; a box without
    // markers (a speech bubble) shows none.
    SpeechWidget(Game* game, quoral::Node* node, quoral::Node* nextMarker, quoral::Node* endMarker);
    ~SpeechWidget() override;
    void render() override;

    // The time at which the page shown is fully revealed, in ms: each word
    // takes its letters and one more; 0 when no page is shown.
    int32_t pageDuration() const;
    // Lays out and draws the revealed part of one word at the pen; false
    // when the reveal has not reached it.
    bool drawPageWord(const std::u16string& text, const quoral::Vector4f& colour, bool shaking, bool& noGap);

    std::vector<SpeechPage> pages;
    float pageTime = 0;         // ms on the current page; the game advances it
    int32_t pageIndex = 0;      // out of range: nothing shown
    float revealedBefore = 0;   // characters revealed at the last draw
    int64_t speakerId = 0;
    int64_t listenerId = 0;     // 0: nobody
    Item giftItem;              // handed to the listening player at the end
    WorldPosition speakerPosition{};
    Game* game;
    quoral::Node* nextPageMarker = nullptr;
    quoral::Node* endMarker = nullptr;
    int32_t penX = 0;           // layout pen during a draw, local units
    int32_t penY = 0;
    int32_t charsDrawn = 0;
    int32_t timePerChar = 40;   // ms

private:
    void playTalkingSound(bool shaking);
};

// The answers the player may give, one page each; the answer under the
// mouse lights up, and the box sizes itself to its answers.
class QuestionWidget : public BaseWidget {
public:
    QuestionWidget(Game* game, quoral::Node* node);
    ~QuestionWidget() override;
    void render() override;

    // The laid-out size of an answer's words; a wrapped line counts 18.
    quoral::Vector2f measureAnswer(const SpeechPage& answer);
    // The box takes the widest answer's width and all answers' heights,
    // with a margin.
    void fitToAnswers();
    // The id of the hovered answer; empty when none is.
    std::string selectedAnswerKey() const;

    std::vector<SpeechPage> answers; // an answer's id is its page's choice
    int64_t askerId = 0;
    Game* game;
    int32_t hoveredAnswer = -1;
};

} // namespace zarn
