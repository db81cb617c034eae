/*
 * Answers questions about a cell kind: whether it is enclosed or built, which style its buildings
 * take, and the colours of its roof, walls, accents and trim. Answers come from the kind's number
 * or category, and where they vary, from draws that hash the realm seed plus a fixed number. No
 * running sequence is advanced, so the order of calls does not matter, and changing a fixed number
 * changes existing realms. Colours build on each other one way: trim starts from the wall, and
 * accent and wall may borrow the roof.
 */
#include "worldgen/cells/cell_kind_properties.h"

#include "core/random/position_hash.h"

namespace zarn {

namespace {

using Colour = quoral::Vector3f;

// The realm's draws: one full xorshift step of seed + n, and its first two
// steps only.
struct RealmDraws {
    uint32_t seed;
    uint32_t operator()(uint32_t n) const { return xorshift32(seed + n); }
    // The callers here read only the lowest one or two bits of the result.
    uint32_t two(uint32_t n) const
    {
        uint32_t v = seed + n;
        v ^= v << 13;
        v ^= v >> 17;
        return v;
    }
};

// The seed becomes unsigned so that seed + n wraps instead of overflowing: a seed of -1 with n =
// 708 gives 707.
RealmDraws drawsOf(int32_t realmSeed) { return RealmDraws{static_cast<uint32_t>(realmSeed)}; }

// Channels are floats and may pass 255, as the blue of 260 for kind 53 does.
Colour colour(uint32_t r, uint32_t g, uint32_t b)
{
    return Colour(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

Colour scaled(const Colour& c, float f) { return Colour(c.x * f, c.y * f, c.z * f); }

// A quarter of the wall mixed with three quarters of (30, 80, 30). A wall of 200 in each channel
// becomes (72.5, 110, 72.5).
Colour moss(const Colour& w)
{
    return Colour(0.25f * w.x + 22.5f, 0.25f * w.y + 60.0f, 0.25f * w.z + 22.5f);
}

// Three quarters of the wall and a quarter of (60, 120, 60), so 200 in each channel becomes (165,
// 180, 165).
Colour greened(const Colour& w)
{
    return Colour(0.75f * w.x + 15.0f, 0.75f * w.y + 30.0f, 0.75f * w.z + 15.0f);
}

// Rounds down, so -1 and -3 give -1 and -4 gives -2. Plain division rounds towards zero and would
// put cells -2 to 2 into one plot. The 64-bit step keeps the smallest int32 from overflowing.
int32_t floorDiv3(int32_t v)
{
    return v >= 0 ? v / 3 : static_cast<int32_t>(-((2 - static_cast<int64_t>(v)) / 3));
}

// A stone tone: b from one draw, each channel b plus its own draw mod 50.
Colour stoneTone(const RealmDraws& X, uint32_t baseDraw, uint32_t r, uint32_t g, uint32_t b)
{
    // The base runs from 100 to 249, so a channel can reach 298. The shared base keeps the
    // channels within 49 of each other, which makes the tone greyish.
    uint32_t base = X(baseDraw) % 150 + 100;
    return colour(base + X(r) % 50, base + X(g) % 50, base + X(b) % 50);
}

// The plain house tone: m + a draw mod 30 per channel.
Colour plainTone(const RealmDraws& X, uint32_t m)
{
    return colour(m + X(5323) % 30, m + X(123) % 30, m + X(223) % 30);
}

// Kind 52 is missing because isBuiltCellKind settles it by a realm draw before it asks this table.
bool isBuiltByTable(CellKind k)
{
    return k == 13 || (k >= 22 && k <= 25) || (k >= 35 && k <= 40) || k == 43 || k == 47 ||
           k == 49 || k == 53 || k == 60 || (k >= 71 && k <= 91) || k == 95 || k == 96 ||
           k == 100;
}

// Style 2 gives a plot its own colour one time in three: the seed is the
// realm's unless the plot's hash divides by 3.
int32_t plotSeed(int32_t cx, int32_t cy, int32_t realmSeed)
{
    // The plot is a square of 3 × 3 cells, whose cells therefore get the same seed. A hash of 9
    // gives the seed 3, while 10 keeps the realm's.
    int32_t u = hashSigned(hashAt(floorDiv3(cx), floorDiv3(cy)));
    return u % 3 != 0 ? realmSeed : u / 3;
}

} // namespace

bool isEnclosedCellKind(CellKind k, int32_t realmSeed)
{
    if (k == 52)
        return (drawsOf(realmSeed)(12003) & 1u) == 0;
    return (k >= 40 && k <= 47 && k != 44) || cellKindCategory(k) == 9;
}

bool isBuiltCellKind(CellKind k, int32_t realmSeed)
{
    // Uses another draw than isEnclosedCellKind, so a realm's towers can have the crenels, the
    // mound, both or neither.
    if (k == 52)
        return (drawsOf(realmSeed)(9063) & 1u) != 0;
    return isBuiltByTable(k);
}

bool hasVariantFloor(CellKind k, int32_t realmSeed)
{
    return cellKindCategory(k) == 3 && (drawsOf(realmSeed).two(80981) & 1u) != 0;
}

bool hasVariantWalls(CellKind k, int32_t realmSeed)
{
    // These kinds keep their walls even when the realm's draw picks the variant.
    if (cellKindCategory(k) != 3 || k == 13 || k == 51 || k == 53 || k == 60)
        return false;
    return (drawsOf(realmSeed).two(3413) & 1u) != 0;
}

int32_t seededRadius(int32_t realmSeed)
{
    // Ranges from 20 to 32.
    return 20 + static_cast<int32_t>(drawsOf(realmSeed)(98133) % 13);
}

// Not symmetric: k1 may be level with k2 or lower, but not higher. Two kinds of equal height join
// in both directions.
bool dungeonCellsJoin(CellKind k1, CellKind k2)
{
    auto dungeon = [](CellKind k) { return k >= 40 && k <= 47 && k != 44; };
    return dungeon(k1) && dungeon(k2) && cellKindHeight(k1) <= cellKindHeight(k2);
}

// Styles run from 0 to 6. Some biomes fix the style, others choose between two by the lowest bit,
// and the rest look up 0 to 3 from the two lowest bits. The unnamed faction argument has no
// effect, though callers pass it.
int32_t buildingStyle(int32_t realmSeed, int32_t, BiomeKind biome)
{
    uint32_t v = drawsOf(realmSeed).two(8983);
    bool f = (v & 1u) == 0;
    switch (biome) {
    case BiomeKind::Woodlands:
    case BiomeKind::SnowForest: return f ? 3 : 2;
    case BiomeKind::Jungle: return f ? 5 : 6;
    case BiomeKind::DarkWoods:
    case BiomeKind::Deadlands: return 4;
    case BiomeKind::Mountains: return 1;
    case BiomeKind::Desert: return 5;
    case BiomeKind::Savannah: return 6;
    default: break;
    }
    constexpr int32_t byBits[4] = {0, 2, 1, 3};
    return byBits[v & 3u];
}

Colour cellRoofColour(CellKind, int32_t, int32_t, int32_t realmSeed, int32_t factionKind,
                      BiomeKind biome)
{
    // Kind and position are ignored, so one realm has a single roof colour per biome.
    RealmDraws X = drawsOf(realmSeed);
    uint32_t d = X(8371), e = X(4366), x = X(657);
    switch (buildingStyle(realmSeed, factionKind, biome)) {
    case 4: return colour(130 + d % 10, 120 + x % 10, 110 + e % 10);
    case 6: return colour(150 + d % 50, 120 + x % 30, 90 + e % 30);
    default: return colour(130 + d % 50, 100 + x % 30, 50 + e % 30);
    }
}

Colour cellWallColour(CellKind k, int32_t cx, int32_t cy, int32_t realmSeed, int32_t factionKind,
                      BiomeKind biome)
{
    switch (k) {
    case 16: return colour(140, 140, 140);
    case 25: return cellRoofColour(k, cx, cy, realmSeed, factionKind, biome);
    case 53: return colour(240, 250, 260);
    case 55: return colour(200, 200, 200);
    case 57: case 61: return colour(135, 130, 140);
    case 63: case 64: case 65: return colour(160, 80, 10);
    case 66: case 67: case 68: return colour(128, 128, 140);
    case 94: return colour(260, 250, 130);
    case 95: return colour(180, 170, 90);
    case 96: case 97: return colour(180, 170, 120);
    default: break;
    }
    RealmDraws X = drawsOf(realmSeed);
    // Must come before the category tests, so that these kinds keep a stone tone of their own.
    if (k >= 45 && k <= 47)
        return stoneTone(X, 3434, 98632, 4234, 49049);
    const int32_t category = cellKindCategory(k);
    if (k == 52 || category == 3)
        return stoneTone(X, 708, 5323, 123, 223);
    switch (category) {
    case 1: {
        int32_t style = buildingStyle(realmSeed, factionKind, biome);
        if (k == 26 || style == 0 || style == 1)
            return plainTone(X, X(708) % 100 + 100);
        switch (style) {
        case 4: return plainTone(X, X(708) % 40 + 40);
        case 3:
        case 6: return cellRoofColour(k, cx, cy, realmSeed, factionKind, biome);
        case 5: return colour(250 + X(9083) % 30, 240 + X(5059) % 30, 230 + X(8773) % 30);
        // Only style 2 gets here. Red and blue move against each other: b = 100 gives red 170 and
        // blue 197.5, and their sum stays at 367.5.
        default: {
            RealmDraws P = drawsOf(plotSeed(cx, cy, realmSeed));
            float b = static_cast<float>(P(708) & 0xFFu);
            float a = static_cast<float>(P(123) % 200);
            return Colour(0.5f * b + 120.0f, 0.5f * (a + 50.0f) + 120.0f,
                          0.5f * (255.0f - b) + 120.0f);
        }
        }
    }
    case 4: return colour(135, 130, 140);
    case 6: return colour(200, 200, 200);
    case 7: return colour(200, 100, 20);
    case 8: return colour(80, 80, 80);
    case 9: return plainTone(X, X(708) % 100 + 100);
    case 11: return colour(180, 170, 90);
    default: return colour(240, 240, 240);
    }
}

Colour cellAccentColour(CellKind k, int32_t cx, int32_t cy, int32_t realmSeed, int32_t factionKind,
                        BiomeKind biome)
{
    RealmDraws X = drawsOf(realmSeed);
    const int32_t category = cellKindCategory(k);
    switch (k) {
    case 25: return cellRoofColour(k, cx, cy, realmSeed, factionKind, biome);
    case 47: return colour(50, 50, 220);
    case 52: return colour(50 + X(3981) % 200, 50 + X(3341) % 200, 50 + X(5833) % 200);
    case 55: return colour(200, 200, 200);
    case 63: case 64: case 65: return colour(160, 80, 10);
    case 94: return colour(260, 250, 130);
    case 96: case 97: return colour(120, 110, 90);
    default: break;
    }
    if (k == 95 || category == 11)
        return colour(180, 170, 90);
    if (category == 1 || category == 9) {
        uint32_t a = X(8371), b = X(657), c = X(4366);
        switch (buildingStyle(realmSeed, factionKind, biome)) {
        // Category 1 walls other than kind 26 wear the roof colour in this style, so the darker
        // shade sets the accent apart from them.
        case 3: return scaled(cellRoofColour(k, cx, cy, realmSeed, factionKind, biome), 0.7f);
        case 4: return colour(50 + a % 20, 50 + b % 20, 50 + c % 20);
        case 5: return cellWallColour(k, cx, cy, realmSeed, factionKind, biome);
        case 6: return colour(200 + a % 50, 100 + b % 100, 50 + c % 30);
        default: break;
        }
        // Reached by styles 0, 1 and 2. Case 2 repeats the default roof formula with the same
        // draws, so there the accent equals the roof colour exactly.
        switch (X(7163) % 3) {
        case 1: return colour(100 + a % 20, 100 + b % 20, 150 + c % 100);
        case 2: return colour(130 + a % 50, 100 + b % 30, 50 + c % 30);
        default: return colour(50 + a % 20, 50 + b % 20, 50 + c % 20);
        }
    }
    switch (category) {
    case 3:
    case 6: return cellWallColour(k, cx, cy, realmSeed, factionKind, biome);
    case 4: return colour(135, 130, 140);
    case 8: return colour(60, 40, 10);
    default: return colour(50, 50, 50);
    }
}

Colour cellTrimColour(CellKind k, int32_t cx, int32_t cy, int32_t realmSeed, int32_t factionKind,
                      BiomeKind biome)
{
    RealmDraws X = drawsOf(realmSeed);
    const Colour w = cellWallColour(k, cx, cy, realmSeed, factionKind, biome);
    const int32_t category = cellKindCategory(k);
    if (k >= 45 && k <= 47) {
        // One draw for the whole realm, so its castle kinds agree on mossy, second stone or plain
        // trim.
        switch (X(233003) % 3) {
        case 1: return moss(w);
        case 2: return stoneTone(X, 9093, 2202, 344, 2355);
        default: return w;
        }
    }
    if (category == 1 || category == 9) {
        uint32_t r = X(6352) % 30;
        switch (buildingStyle(realmSeed, factionKind, biome)) {
        case 2:
        case 3: return scaled(w, 0.8f);
        case 4: {
            uint32_t u = X(70208) % 40 + 40;
            return colour(u + r, u + X(123) % 30, u + X(330) % 30);
        }
        case 5: return colour(250 + X(88732) % 30, 240 + X(96325) % 30, 230 + X(63664) % 30);
        case 6: return greened(w);
        // Left for styles 0 and 1. The three channels share the base u, which runs from 100 to
        // 199.
        default: {
            uint32_t u = X(108837) % 100 + 100;
            return colour(u + r, u + X(88734) % 30, u + X(295) % 30);
        }
        }
    }
    // One realm draw serves category 3 and the tower alike: 0 leaves the wall colour, 1 greens it,
    // more strongly for the tower, and 2 takes a separate stone tone. Other kinds fall through to
    // the wall colour.
    const uint32_t l = X(37223) % 3;
    if (category == 3 && l == 1)
        return greened(w);
    if (k == 52 && l == 1)
        return moss(w);
    if ((category == 3 || k == 52) && l == 2)
        return stoneTone(X, 6667, 101011, 2044, 5432);
    return w;
}

} // namespace zarn
