/*
 * Draws the two boxes of a conversation: a speech that types itself out page by page, and the list
 * of answers the player can pick. Both lay their words out afresh at each draw, with a pen
 * position and a flag saying whether the next word joins the last. In the speech box the time
 * spent on the page becomes a count of letters, and that count drives the text, the talking sound
 * and the markers. The answer box finds the hovered answer while drawing, so the selected key is
 * that of the latest draw.
 */
#include "interface/dialogue/dialogue_widgets.h"

#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "game/game.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace dialogue_layout {

const quoral::Vector4f outlineBlack(0, 0, 0, 1);
const quoral::Vector4f hoverCyan(0, 1, 1, 1);
constexpr int32_t talkingSound = 53;

// Words that join the next one without a gap.
bool joinsNext(const std::u16string& word) { return word == u"-" || word == u"'"; }

// An apostrophe leaves a little room before what follows it.
float advanceOf(const std::u16string& word, float width) { return word == u"'" ? width + 4 : width; }

} // namespace dialogue_layout

using namespace dialogue_layout;

bool isDialoguePunctuation(const std::u16string& word)
{
    // The length test comes first, so an empty word is refused before its first character is read.
    return word.size() == 1 && std::u16string_view(u".-,;!?:'").find(word[0]) != std::u16string_view::npos;
}

bool talkingSoundDue(float revealedBefore, int32_t charsDrawn)
{
    // Compares whole thirds: going from 5 to 6 characters gives 1 against 2 and is due, going from
    // 3 to 5 is not. A falling count, as after a page turn, can be due as well.
    return truncateToInt32(revealedBefore) / 3 != charsDrawn / 3;
}

float talkingPitch(std::optional<float> bodySize, bool shaking)
{
    // A speaker recorded with no size would divide by zero: it speaks as one
    // of size 1.
    float e = 1;
    // A size of 0.96 gives 1 and a size of 1.92 gives 0.5; without a size the base stays 1.
    if (bodySize)
        e = 0.96f / (*bodySize == 0 ? 1.0f : *bodySize);
    if (shaking)
        e *= 1.5f + float(rand()) / 32767.0f;
    return e + 0.5f * float(rand()) / 32767.0f;
}

// ---- Speech box ----------------------------------------------------------------

namespace dialogue_layout {

quoral::Node* ownMarker(quoral::Node* marker, quoral::Node* parent)
{
    // Null is a normal result: render() tests each marker before using it. Without a parent there
    // is no marker, so a box built without a node does not reach the engine's clock there.
    if (!marker || !parent)
        return nullptr;
    quoral::Node* copy = marker->clone(parent);
    copy->makeTransformationUnique();
    copy->makeDisplayUnique();
    return copy;
}

} // namespace dialogue_layout

SpeechWidget::SpeechWidget(Game* game, quoral::Node* node, quoral::Node* nextMarker, quoral::Node* endMarker)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(interfaceFontName);
    setTextSize(12);
    setOutlineWidth(3);
    nextPageMarker = ownMarker(nextMarker, node);
    this->endMarker = ownMarker(endMarker, node);
}

SpeechWidget::~SpeechWidget() = default;

int32_t SpeechWidget::pageDuration() const
{
    if (pageIndex < 0 || size_t(pageIndex) >= pages.size())
        return 0;
    // The extra one per word matches the step in drawPageWord(). "Hi there" as two words counts 3
    // + 6 = 9, which is 360 ms at 40 ms a character.
    int32_t letters = 0;
    for (const SpeechWord& word : pages[size_t(pageIndex)].words)
        letters += int32_t(word.word.size()) + 1;
    return letters * timePerChar;
}

bool SpeechWidget::drawPageWord(const std::u16string& text, const quoral::Vector4f& colour, bool shaking, bool& noGap)
{
    const int32_t s = truncateToInt32(textSize);
    if (text.empty())
        return true;
    // The reveal is worked out from the page's time, not accumulated: 130 ms at 40 ms a character
    // shows 3. A zero timePerChar skips the division and reveals nothing.
    const int32_t shown = timePerChar > 0 ? truncateToInt32(std::floor(pageTime / float(timePerChar))) : 0;
    if (charsDrawn > shown)
        return false;
    quoral::Vector2f min, max;
    measureText(text, min, max);
    const int32_t width = truncateToInt32(max.x - min.x);
    const bool punctuation = isDialoguePunctuation(text);
    if (!noGap)
        penX += punctuation ? s / 3 : s;
    noGap = joinsNext(text);
    const int32_t advance = int32_t(advanceOf(text, float(width)));
    // The whole word is measured, not just its revealed part, so a word stands on its final line
    // from its first letter on. Wrapping also drops the gap added before it.
    if (!punctuation && float(penX + advance) > getLocalWidth() - float(3 * s)) {
        penX = 0;
        penY = truncateToInt32(std::floor(float(s) * 1.35f + float(penY)));
    }
    // With 3 characters shown, "hello" as the first word draws "hel" and leaves charsDrawn at 4;
    // the next word then finds 4 > 3 and ends the page's draw.
    const int32_t count = std::min(int32_t(text.size()), shown - charsDrawn);
    const std::u16string revealed = text.substr(0, size_t(std::max(count, 0)));
    setTextColor(colour);
    setOutlineColor(outlineBlack);
    if (shaking)
        drawWavyText(revealed, float(s + penX), float(penY + 2 * s));
    else
        drawText(revealed, float(s + penX), float(penY + 2 * s));
    penX += advance;
    charsDrawn += count + 1;
    return true;
}

void SpeechWidget::playTalkingSound(bool shaking)
{
    if (!game || !game->world || !game->world->localPlayer)
        return;
    std::optional<float> size;
    if (const Creature* speaker = game->world->getCreature(speakerId))
        size = speaker->bodySize()[0];
    const float pitch = talkingPitch(size, shaking);
    // The sound is placed at the local player, not at the speaker, so only the pitch tells of the
    // speaker.
    game->playSoundAt(talkingSound, game->world->localPlayer->entity.position, 1.0f, pitch);
}

void SpeechWidget::render()
{
    if (pageIndex < 0 || size_t(pageIndex) >= pages.size())
        return;
    // Layout restarts from the top at each draw; the pen and the count carry nothing over from the
    // last one.
    penX = penY = 0;
    charsDrawn = 0;
    bool noGap = true;
    bool lastShaking = false;
    for (const SpeechWord& word : pages[size_t(pageIndex)].words) {
        if (!drawPageWord(word.word, word.color, word.shake, noGap))
            break;
        lastShaking = word.shake;
    }
    // Must run before revealedBefore is overwritten below, or the two counts would always agree
    // and no blip would sound.
    if (talkingSoundDue(revealedBefore, charsDrawn))
        playTalkingSound(lastShaking);

    // The markers wait 100 ms beyond the last letter: a page of 360 ms is complete once its time
    // exceeds 460.
    const bool complete = pageTime > float(pageDuration() + 100);
    const bool lastPage = size_t(pageIndex) + 1 == pages.size();
    const float width = getLocalWidth(), height = getLocalHeight();
    // This width centres both markers, the end marker too; without a next-page marker it is 0.
    const float markerWidth = nextPageMarker && nextPageMarker->widget ? nextPageMarker->widget->getWidth() : 0;
    if (nextPageMarker) {
        nextPageMarker->setVisible(complete && !lastPage);
        if (nextPageMarker->widget)
            nextPageMarker->widget->setPositionXY(
                (width - markerWidth) / 2, height - 50 + 5 * std::cos(float(engine->clock) * 0.01f), true);
    }
    if (endMarker) {
        endMarker->setVisible(complete && lastPage);
        if (endMarker->widget)
            endMarker->widget->setPositionXY((width - markerWidth) / 2, height - 50, true);
    }
    revealedBefore = float(charsDrawn);
}

// ---- Question box --------------------------------------------------------------

QuestionWidget::QuestionWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(interfaceFontName);
    setTextSize(12);
    setOutlineWidth(3);
}

QuestionWidget::~QuestionWidget() = default;

quoral::Vector2f QuestionWidget::measureAnswer(const SpeechPage& answer)
{
    // An answer without words still takes a full row, in step with the 32 that render() adds for
    // it.
    if (answer.words.empty())
        return quoral::Vector2f(0, 32);
    const float s = float(truncateToInt32(textSize));
    const float right = getLocalWidth() - 2 * s;
    float x = 0, y = 0, widest = 0;
    bool noGap = true;
    for (const SpeechWord& word : answer.words) {
        quoral::Vector2f min, max;
        measureText(word.word, min, max);
        const float width = std::trunc(max.x - min.x);
        const bool punctuation = isDialoguePunctuation(word.word);
        // The gaps must stay the same as in render(), or the measured width would not fit the
        // drawn words. At text size 12 punctuation gets 3 units, other words 12.
        if (!noGap)
            x += punctuation ? std::floor(s / 4) : s;
        noGap = joinsNext(word.word);
        const float advance = advanceOf(word.word, width);
        // Measured lines are a little taller than drawn ones.
        if (!punctuation && x + advance > right) {
            x = 0;
            y += 18;
        }
        x += advance;
        widest = std::max(widest, x);
    }
    return quoral::Vector2f(widest, y + 32);
}

void QuestionWidget::fitToAnswers()
{
    // Answers wrap by the width the box has on entry. Two single-line answers 80 and 120 wide give
    // a box of 120 + 50 by 64 + 20, that is 170 by 84.
    float width = 0, height = 0;
    for (const SpeechPage& answer : answers) {
        const quoral::Vector2f size = measureAnswer(answer);
        width = std::max(width, size.x);
        height = float(truncateToInt32(height + size.y));
    }
    setScaledSize(float(truncateToInt32(width)) + 50, height + 20, true);
}

std::string QuestionWidget::selectedAnswerKey() const
{
    // The index dates from the last draw and the answers may have been replaced since, so it is
    // checked against the present list.
    if (hoveredAnswer < 0 || size_t(hoveredAnswer) >= answers.size())
        return {};
    return answers[size_t(hoveredAnswer)].choice;
}

void QuestionWidget::render()
{
    const float s = float(truncateToInt32(textSize));
    const float width = getLocalWidth();
    const float right = width - 2 * s;
    const bool mouseOverBox = node && node->isMouseOver();
    const float mouseY = getLocalMousePosition().y;
    float y = 0;
    hoveredAnswer = -1;
    setOutlineColor(outlineBlack);
    for (size_t k = 0; k < answers.size(); ++k) {
        const SpeechPage& answer = answers[k];
        const float top = y;
        // The hover is settled before the words are drawn because it decides their colour. The
        // lower bound is included and the upper one is not, so a mouse on the top edge of a row
        // belongs to that row.
        if (mouseOverBox && mouseY >= y && mouseY < y + measureAnswer(answer).y)
            hoveredAnswer = int32_t(k);
        const bool hovered = hoveredAnswer == int32_t(k);
        float x = 0;
        bool noGap = true;
        for (const SpeechWord& word : answer.words) {
            quoral::Vector2f min, max;
            measureText(word.word, min, max);
            const float wordWidth = std::trunc(max.x - min.x);
            const bool punctuation = isDialoguePunctuation(word.word);
            if (!noGap)
                x += punctuation ? std::floor(s / 4) : s;
            noGap = joinsNext(word.word);
            const float advance = advanceOf(word.word, wordWidth);
            if (!punctuation && x + advance > right) {
                x = 0;
                y = std::floor(y + s * 1.35f);
            }
            setTextColor(hovered ? hoverCyan : word.color);
            drawText(word.word, x + 20, y + 25);
            x += advance;
        }
        y += 32;
        // The point lies at the middle of the box's width and 8 below the middle of the row: a
        // first row from 0 to 32 gives 24.
        if (game)
            game->interface.addScreenPoint(this, int32_t(std::floor(width / 2)),
                                               int32_t(std::floor((top + y) / 2 + 8)));
    }
}

} // namespace zarn
