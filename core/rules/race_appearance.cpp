/*
 * Fills a creature's appearance from its race's row: fixed values first, then the row's random
 * draws, then a special rule for races a row cannot describe, and last the size steps for strong
 * creatures. Later stages overwrite earlier ones. Faces, haircuts and colours come from a look
 * record or, without one, from the shared generator. Since that generator also feeds whatever runs
 * next, the number and order of draws are part of the result, and raceRowDraws must keep matching
 * what the stages consume.
 */
#include "core/rules/race_appearance.h"

#include <algorithm>
#include <iterator>

#include "core/records/creature.h"
#include "core/random/crt_random.h"
#include "core/rules/race_appearance_rows.h"

namespace zarn {
namespace {

using race_look::Draw;
using race_look::RaceLook;

// The race of each playable choice, male; the female follows it.
constexpr int32_t playableRaceBase[8] = {2, 0, 9, 11, 4, 7, 15, 13};

// Raw choices, not model numbers; each race's row maps them into its own range by remainder.
struct Look {
    int32_t face;
    int32_t haircut;
    RgbColor colour;
};

// Callers divide by 32767, the generator's largest value, to get 0 to 1 inclusive.
float drawnFloat() { return static_cast<float>(zarn::rand()); }

// Copies only what the row sets; unset entries keep the value already in the appearance. Makes no
// draws.
void applyConstants(const RaceLook& row, Appearance& a, const Look& look)
{
    if (race_look::isSet(row.sizeValue[0]))
        a.scale = row.sizeValue;
    for (int i = 0; i < 8; ++i)
        if (row.models[i] != race_look::kKeep)
            a.partModels[i] = row.models[i];
    // Runs after the fixed models so that it replaces the head. With base 100 and count 5, face 7
    // gives model 102.
    if (row.lookHeadCount > 0)
        a.partModels[kModelHead] = static_cast<int16_t>(row.lookHeadBase + look.face % row.lookHeadCount);
    if (row.lookHairCount > 0)
        a.partModels[kModelHair] = static_cast<int16_t>(row.lookHairBase + look.haircut % row.lookHairCount);
    // The look's colour wins over a fixed one. A fixed colour is packed with red highest, so
    // 0x804020 becomes (128, 64, 32); a negative value means none.
    if (row.colourFromLook)
        a.color = look.colour;
    else if (row.fixedColour >= 0)
        a.color = RgbColor(row.fixedColour >> 16, (row.fixedColour >> 8) & 0xFF, row.fixedColour & 0xFF);
    for (int i = 0; i < 9; ++i)
        if (race_look::isSet(row.scales[i]))
            a.partScales[i] = row.scales[i];
    for (int i = 0; i < 7; ++i)
        if (race_look::isSet(row.angles[i]))
            a.partAngles[i] = row.angles[i];
    for (int i = 0; i < 6; ++i)
        if (race_look::isSet(row.offsets[i][0]))
            a.partOffsets[i] = row.offsets[i];
}

void applyDraws(const RaceLook& row, Appearance& a)
{
    for (int i = 0; i < row.drawCount; ++i) {
        const Draw& d = row.draws[i];
        switch (d.kind) {
        case Draw::kModel:
            a.partModels[d.part] = static_cast<int16_t>(d.base + zarn::rand() % d.count);
            break;
        case Draw::kColour: {
            // Drawn into separate variables because C++ leaves the order of evaluating function
            // arguments open. The first draw is blue and the third red.
            const int first = zarn::rand();
            const int second = zarn::rand();
            const int third = zarn::rand();
            a.color = RgbColor(third % 256, second % 256, first % 256);
            break;
        }
        case Draw::kUnused:
            // The value is dropped, but the draw must stay or every later draw would shift by one.
            zarn::rand();
            break;
        }
    }
}

// Makes exactly eight draws, the count specialDraws reports; add or remove one in both places.
void applySaurian(Appearance& a)
{
    a.scale = {1.0f * 1.3f, 1.0f * 1.3f, 1.12f * 1.3f};
    a.partModels[kModelHead] = static_cast<int16_t>(2864 + zarn::rand() % 5);
    a.partModels[kModelBody] = static_cast<int16_t>(2852 + zarn::rand() % 9);
    // One draw serves both hand and foot, so the limbs match.
    const int16_t limb = static_cast<int16_t>(2861 + zarn::rand() % 3);
    a.partModels[kModelHand] = limb;
    a.partModels[kModelFoot] = limb;
    a.partModels[kModelTail] = static_cast<int16_t>(2869 + zarn::rand() % 2);
    a.partScales[kScaleHead] = drawnFloat() * 0.1f / 32767.0f + 0.4f;
    a.partOffsets[kOffsetHead] = {0.0f, 8.0f, drawnFloat() * 0.5f / 32767.0f - 1.0f};
    a.partOffsets[kOffsetHand] = {drawnFloat() / 32767.0f + 3.0f, 3.0f, -4.1f};
    a.partOffsets[kOffsetFoot] = {drawnFloat() / 32767.0f + 3.0f, -3.0f, -4.1f};
}

void applySpecial(race_look::Special rule, Appearance& a, const Look& look)
{
    switch (rule) {
    case race_look::kNoSpecial:
        break;
    case race_look::kHumanHand: {
        // Depends on the face alone and draws nothing: face 10 leaves 4 and gives model 614, while
        // face 7 leaves 1 and gives 613.
        const int32_t face = look.face % 6;
        a.partModels[kModelHand] = face >= 3 && face <= 5 ? 614 : 613;
        break;
    }
    case race_look::kParrot: {
        // Even: the blue parrot, odd: the red one.
        const int16_t first = zarn::rand() % 2 == 0 ? 387 : 383;
        // Each parrot has four consecutive models, so one draw keeps all its parts the same
        // colour.
        a.partModels[kModelBody] = first;
        a.partModels[kModelHead] = static_cast<int16_t>(first + 1);
        a.partModels[kModelFoot] = static_cast<int16_t>(first + 2);
        a.partModels[kModelWings] = static_cast<int16_t>(first + 3);
        break;
    }
    case race_look::kNomadMale:
    case race_look::kNomadFemale: {
        const int k = zarn::rand() % 3;
        a.partModels[kModelHead] = static_cast<int16_t>((rule == race_look::kNomadMale ? 280 : 283) + k);
        a.partModels[kModelHand] = k == 0 ? 288 : 289;
        break;
    }
    case race_look::kSaurian:
        applySaurian(a);
        break;
    case race_look::kScrub:
        a.partModels[kModelBody] = zarn::rand() % 2 == 0 ? 2793 : 2792;
        break;
    case race_look::kFishSize: {
        // Ranges from 0.96 to 1.36, equal on all axes.
        const float s = (drawnFloat() * 0.5f / 32767.0f + 1.2f) * 0.8f;
        a.scale = {s, s, s};
        break;
    }
    case race_look::kElephantSize: {
        const float s = drawnFloat() / 32767.0f + 6.0f;
        a.scale = {s, s, 1.12f * s};
        break;
    }
    case race_look::kRhinoSize: {
        const float s = drawnFloat() * 0.5f / 32767.0f + 4.0f;
        a.scale = {s, s, 1.12f * s};
        break;
    }
    }
}

// Must follow applySpecial. The default covers the rules that draw once, so a new rule with
// another count needs its own case.
int specialDraws(race_look::Special rule)
{
    switch (rule) {
    case race_look::kNoSpecial:
    case race_look::kHumanHand:
        return 0;
    case race_look::kSaurian:
        return 8;
    default:
        return 1;
    }
}

// Bigger kinds grow, but never wider than 8 blocks.
void growBy(Appearance& a, float factor)
{
    for (float& c : a.scale)
        c *= factor;
    // All three axes shrink by the same factor, which keeps the proportions. Only the first is
    // tested, so the height can stay above 8: an elephant 1.12 times as tall as wide ends at 8.96.
    if (a.scale[0] > 8.0f) {
        const float clamp = 8.0f / a.scale[0];
        for (float& c : a.scale)
            c *= clamp;
    }
}

// The steps stack: both 1.5 steps turn a width of 0.96 into 2.16. The cap applies after each step.
void applySizeSteps(Appearance& a)
{
    if (a.flags & appearance_flag::kStronger)
        growBy(a, 1.5f);
    if (a.flags & appearance_flag::kBoss)
        growBy(a, 1.5f);
    if (a.flags & appearance_flag::kGreaterBoss)
        growBy(a, 7.0f);
}

} // namespace

// race is both input and output: a look record with a choice from 0 to 7 replaces it, so choice 2
// with gender 1 gives race 10. Any other choice keeps the race passed in.
void setAppearanceForType(int32_t& race, Appearance& appearance, const LookRecord* lookRecord, bool team)
{
    Look look{};
    if (lookRecord != nullptr) {
        if (lookRecord->raceChoice >= 0 && lookRecord->raceChoice <= 7)
            race = playableRaceBase[lookRecord->raceChoice] + (lookRecord->gender & 1);
        look = {lookRecord->face, lookRecord->haircut, lookRecord->hairColor};
    } else {
        // Without a record, five draws come before any of the race's own: blue, green, red, face,
        // haircut.
        const int blue = zarn::rand() % 256;
        const int green = zarn::rand() % 256;
        const int red = zarn::rand() % 256;
        look.face = zarn::rand() % 100;
        look.haircut = zarn::rand() % 100;
        look.colour = RgbColor(red, green, blue);
    }
    // Resetting the scale first keeps the size steps from compounding on a second call, and gives
    // races outside the table a usable size.
    appearance.scale = {0.96f, 0.96f, 2.16f};
    if (race >= 0 && race < kRaceCount) {
        const RaceLook& row = race_look::raceLookRow(race);
        // Flags are only added, never cleared, and must be in place before applySizeSteps reads
        // them.
        appearance.flags |= row.flagBits;
        if (team && row.teamRow)
            appearance.flags |= appearance_flag::kTeam;
        applyConstants(row, appearance, look);
        applyDraws(row, appearance);
        applySpecial(row.specialRule, appearance, look);
    }
    applySizeSteps(appearance);
}

// Accepts each base and the number after it, which covers 0 to 16 except 6.
bool isPlayableRace(int32_t race)
{
    return std::any_of(std::begin(playableRaceBase), std::end(playableRaceBase),
                       [race](int32_t base) { return race == base || race == base + 1; });
}

const char* raceRowName(int32_t race)
{
    return race >= 0 && race < kRaceCount ? race_look::raceLookRow(race).name : "";
}

// Counts the draws of the race's row and special rule, with three for a colour. The five made when
// there is no look record are not included.
int raceRowDraws(int32_t race)
{
    if (race < 0 || race >= kRaceCount)
        return 0;
    const RaceLook& row = race_look::raceLookRow(race);
    int draws = specialDraws(row.specialRule);
    for (int i = 0; i < row.drawCount; ++i)
        draws += row.draws[i].kind == Draw::kColour ? 3 : 1;
    return draws;
}

void Creature::setAppearanceForType(const PlayerRecord* look, bool team)
{
    // The zarn:: prefix is needed because the member's own name hides the free function.
    // entity.race is passed by reference and may change.
    zarn::setAppearanceForType(entity.race, entity.appearance, look != nullptr ? &look->look : nullptr, team);
}

} // namespace zarn
