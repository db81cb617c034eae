#pragma once
#include "core/records/appearance.h"
#include "core/records/creature_player_record.h"

#include <cstdint>

// Looks by race: which catalogue models make up a race's body, how they are
// scaled, turned and placed, its size, colour and trait bits. Random looks
// draw from the calling thread's C runtime generator, so a zone seeded before
// the call always gets the same people.
namespace zarn {

inline constexpr int kRaceCount = 306;

// Applies the race's row to `appearance`: a look record (a player's) may
// change the race and picks face, hair and colour; without one five numbers
// are drawn for them. Rows only add flag bits and write only the fields they
// name, plus the size; `team` adds the team bit on the rows that take it.
void setAppearanceForType(int32_t& race, Appearance& appearance, const LookRecord* look, bool team);

// Whether a player's character can be of the race: a look record's choice
// of race with either gender.
bool isPlayableRace(int32_t race);

// The race's row name ("Collie"); empty for ids without a name or a row.
const char* raceRowName(int32_t race);
// How many numbers the row itself draws (after the five of a random look).
int raceRowDraws(int32_t race);

} // namespace zarn
