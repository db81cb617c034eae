/*
 * Maps a creature's race to its pain sound through a fixed table, searched from the top.
 */
#include "world/combat/pain_cries.h"

namespace zarn {
namespace {

struct PainCry {
    int32_t race;
    int32_t sound;
};

constexpr PainCry painCries[] = {
    {0, 63},
    {1, 64},
    {2, 65},
    {43, 65},
    {83, 65},
    {167, 65},
    {202, 65},
    {227, 65},
    {230, 65},
    {236, 65},
    {3, 66},
    {45, 66},
    {84, 66},
    {203, 66},
    {228, 66},
    {237, 66},
    {4, 67},
    {5, 68},
    {7, 69},
    {8, 70},
    {9, 71},
    {10, 72},
    {11, 73},
    {260, 73},
    {12, 74},
    {261, 74},
    {15, 75},
    {16, 76},
    {13, 77},
    {14, 78},
    {119, 79},
    {46, 80},
    {108, 80},
    {109, 80},
    {114, 80},
    {115, 80},
    {208, 80},
    {48, 81},
    {51, 81},
    {87, 81},
    {37, 82},
    {38, 82},
    {39, 82},
    {40, 82},
    {96, 83},
};

} // namespace

int32_t painCrySound(int32_t race)
{
    // The rows run in order of sound, not of race, so a binary search by race would miss entries.
    // The first match wins: a second row for the same race would have no effect.
    for (const PainCry& cry : painCries)
        if (cry.race == race)
            return cry.sound;
    return -1;
}

} // namespace zarn
