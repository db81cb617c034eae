/*
 * Builds a voxel model of a plant from nothing but its name. makePlant splits the name into words,
 * takes the kind of the first table entry that a word matches, and calls the builder for that
 * kind. The builders then read the other words to choose colours, sizes and extra parts. Where
 * parts are scattered, the random state starts from nameSeed, so a name gives the same plant on
 * each run. Later drawing calls replace voxels of earlier ones, so their order matters.
 */
#include "palette.h"
#include "recipes.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace model_pack {

namespace {

using Words = std::vector<std::string>;

// A linear congruential step that wraps modulo 2^32. The low 8 bits are dropped because they
// repeat with short periods in such a generator, which would show in the small remainders taken by
// callers. Adding or reordering draws changes all later results for that name.
uint32_t draw(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Blades or stalks rising from the ground, each with a head of its own.
VoxelGrid tuft(const std::string& name, int size, int height, int stalks, Colour stalk, Colour head, int headSize)
{
    VoxelGrid g = newGrid(size, size, height, name);
    uint32_t s = nameSeed(name);
    for (int i = 0; i < stalks; ++i) {
        const int x = int(draw(s) % uint32_t(size)), y = int(draw(s) % uint32_t(size));
        // Stays below height: for height 14 this is 7 plus 0 to 6, so 7 to 13. The max keeps the
        // divisor from being zero when height is 1.
        const int h = height / 2 + int(draw(s) % uint32_t(std::max(1, height / 2)));
        for (int z = 0; z < h; ++z)
            g.set(x, y, z, z < h / 2 ? shade(stalk, 0.85f) : stalk);
        // The two halves add up to headSize: 3 runs from x - 1 to x + 2, and 2 from x - 1 to x +
        // 1. The darker centre is set after the box, which would otherwise paint over it.
        if (headSize > 0)
            g.box(x - headSize / 2, y - headSize / 2, h - 1, x + (headSize + 1) / 2, y + (headSize + 1) / 2, h, head),
                g.set(x, y, h - 1, shade(head, 0.7f));
    }
    return g;
}

// A colour word in the name wins. Otherwise the variant walks through the palette, shifted by one
// for odd seeds: variant 6 with an odd seed gives (5 + 1) % 6 = 0. Two variants can share a
// colour, such as 1 with an odd seed and 2 with an even one.
Colour flowerColour(const std::string& name, int variant)
{
    const Colour palette[] = {{240, 80, 90}, {250, 220, 70}, {240, 240, 244}, {170, 90, 230}, {90, 140, 250},
                              {250, 150, 40}};
    return colourOfName(name, palette[size_t(std::max(0, variant - 1) + nameSeed(name) % 2) % 6]);
}

VoxelGrid bush(const std::string& name, const Words& words)
{
    // The tests are not exclusive and the last match wins, so a name with both "snow" and "green"
    // gets green leaves.
    Colour leaves = colours::leaf;
    if (hasWord(words, "snow"))
        leaves = {220, 236, 246};
    if (hasWord(words, "dark"))
        leaves = {50, 60, 44};
    if (hasWord(words, "fire"))
        leaves = {220, 90, 40};
    if (hasWord(words, "cobwebscrub"))
        leaves = {200, 200, 206};
    if (hasWord(words, "green"))
        leaves = {90, 190, 70};
    VoxelGrid g = newGrid(12, 12, 9, name, 6);
    g.ellipsoid(6, 6, 4, 6, 6, 4.5f, leaves);
    g.ellipsoid(4, 7, 6, 3.5f, 3.5f, 3, shade(leaves, 1.12f));
    if (hasWord(words, "berry") || hasWord(words, "snow-berry")) {
        uint32_t s = nameSeed(name);
        // Each berry recolours the topmost filled voxel of a random column. Empty columns give
        // none and repeated ones add nothing, so ten is the upper limit.
        for (int i = 0; i < 10; ++i) {
            const int x = int(draw(s) % 12u), y = int(draw(s) % 12u);
            for (int z = 8; z >= 0; --z)
                if (g.filled(x, y, z)) {
                    g.set(x, y, z, hasWord(words, "snow") ? Colour{120, 160, 250} : Colour{200, 40, 80});
                    break;
                }
        }
    }
    return g;
}

// The first matching shape wins, and a plain tree is the default. "thorn" has no entry in
// plantRecipes, so it takes effect only beside a word such as "tree".
VoxelGrid treeModel(const std::string& name, const Words& words)
{
    if (hasWord(words, "fir") || hasWord(words, "christmas")) {
        VoxelGrid g = newGrid(14, 14, 26, name, 5);
        g.cylinderZ(7, 7, 0, 6, 1.2f, colours::wood);
        // A cone whose radius shrinks by a third per layer, with a notch that grows over four
        // layers and resets, which makes the tiers: 7.0 at z 4, 4.5 at z 7, then 5.7 at z 8. The
        // max keeps a thin tip where the formula drops below 0.7 or turns negative.
        for (int z = 4; z < 25; ++z)
            g.cylinderZ(7, 7, z, z + 1, std::max(0.7f, 7.0f * (25 - z) / 21.0f - (z % 4) * 0.5f), colours::darkLeaf);
        if (hasWord(words, "christmas")) {
            uint32_t s = nameSeed(name);
            for (int i = 0; i < 18; ++i) {
                // z runs from 5 to 22, which keeps r between about 6.2 and 0.5, so the ornaments
                // stay inside the 14 wide grid. The angle is drawn in hundredths of a radian, 628
                // being about a full turn.
                const int z = 5 + int(draw(s) % 18u);
                const float a = float(draw(s) % 628u) / 100.0f, r = 7.0f * (25 - z) / 21.0f - 0.5f;
                g.set(int(7 + r * std::cos(a)), int(7 + r * std::sin(a)), z,
                      i % 3 == 0 ? Colour{230, 40, 40} : i % 3 == 1 ? colours::gold : Colour{60, 120, 240});
            }
            g.box(6, 6, 25, 8, 8, 26, colours::gold);
        }
        return g;
    }
    if (hasWord(words, "thorn")) {
        VoxelGrid g = newGrid(14, 14, 20, name, 5);
        g.cylinderZ(7, 7, 0, 14, 1.2f, {90, 70, 60});
        // Four rising branches, one per direction: k 0 and 1 go along -x and +x, 2 and 3 along -y
        // and +y. Each starts one layer above the last, and the highest voxel is at 10 + 4 + 3 =
        // 17.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 5; ++i)
                g.set(7 + (k % 2 ? i : -i) * (k < 2 ? 1 : 0), 7 + (k % 2 ? i : -i) * (k >= 2 ? 1 : 0), 10 + i + k, {90, 70, 60});
        g.ellipsoid(7, 7, 16, 5, 5, 3, {90, 110, 50});
        return g;
    }
    if (hasWord(words, "leaves")) {
        VoxelGrid g = newGrid(16, 16, 12, name, 6);
        g.ellipsoid(8, 8, 6, 8, 8, 6, colours::leaf);
        return g;
    }
    VoxelGrid g = newGrid(14, 14, 20, name, 5);
    tree(g, 7, 7, 9, 6, colours::wood, colours::leaf);
    return g;
}

// One arm on the left; the right one is added for "prickly" or when the first word ends in 2, as
// in "cactus2". words must not be empty.
VoxelGrid cactus(const std::string& name, const Words& words)
{
    VoxelGrid g = newGrid(9, 5, 14, name);
    const Colour c{70, 150, 70};
    g.box(3, 1, 0, 6, 4, 13, c);
    g.box(0, 2, 5, 3, 3, 6, c), g.box(0, 2, 5, 1, 3, 10, c);
    if (trailingNumber(words[0], 1) == 2 || hasWord(words, "prickly"))
        g.box(6, 2, 7, 9, 3, 8, c), g.box(8, 2, 7, 9, 3, 11, c);
    g.set(4, 3, 13, {240, 120, 160});
    return g;
}

VoxelGrid mushroom(const std::string& name, const Words& words)
{
    const Colour cap = hasWord(words, "shimmer") ? Colour{90, 200, 250} : Colour{200, 50, 40};
    VoxelGrid g = newGrid(7, 7, 7, name);
    g.cylinderZ(3.5f, 3.5f, 0, 4, 1, {236, 226, 200});
    g.ellipsoid(3.5f, 3.5f, 4, 3.5f, 3.5f, 2.5f, cap);
    // Cuts the cap's ellipsoid to a dome by clearing all below z 4. This takes the stem too, so
    // the stem has to be drawn after it.
    g.clearBox(0, 0, 0, 7, 7, 4);
    g.cylinderZ(3.5f, 3.5f, 0, 4, 1, {236, 226, 200});
    g.set(2, 2, 6, colours::white), g.set(5, 4, 5, colours::white);
    return g;
}

VoxelGrid wallPlant(const std::string& name, const Words& words)
{
    // A zero red channel in bloom means no flowers, so a bloom colour needs a red value above
    // zero.
    Colour leaves = colours::leaf, bloom{0, 0, 0};
    if (hasWord(words, "roses"))
        bloom = hasWord(words, "white") ? Colour{246, 246, 246} : Colour{220, 40, 50};
    if (hasWord(words, "cobwebs") || hasWord(words, "cobweb"))
        leaves = {226, 226, 232};
    const bool hanging = hasWord(words, "liana") || hasWord(words, "moss");
    VoxelGrid g = newGrid(12, 1, 14, name, 6);
    uint32_t s = nameSeed(name);
    for (int i = 0; i < 7; ++i) {
        int x = int(draw(s) % 12u);
        const int len = 6 + int(draw(s) % 8u);
        for (int k = 0; k < len; ++k) {
            // len is 6 to 13, so z stays within 0 to 12 when climbing and 13 to 1 when hanging.
            const int z = hanging ? 13 - k : k;
            g.set(x, 0, z, k % 3 ? leaves : shade(leaves, 1.2f));
            if (k % 4 == 3)
                x += (draw(s) % 2) ? 1 : -1;
            // Comes after the sideways step, so at k 11, where both apply, the bloom sits beside
            // the leaf instead of replacing it.
            if (bloom.r && k % 3 == 2)
                g.set(x, 0, z, bloom);
        }
    }
    return g;
}

VoxelGrid water(const std::string& name, const Words& words)
{
    if (hasWord(words, "lily")) {
        VoxelGrid g = newGrid(8, 8, 2, name);
        g.cylinderZ(4, 4, 0, 1, 4, {70, 150, 60});
        g.clearBox(4, 4, 0, 8, 5, 1);
        g.box(3, 3, 1, 5, 5, 2, trailingNumber(words.back(), 1) == 2 ? Colour{240, 240, 240} : Colour{240, 150, 190});
        return g;
    }
    if (hasWord(words, "coral")) {
        VoxelGrid g = newGrid(10, 10, 10, name);
        const Colour c{240, 110, 110};
        g.cylinderZ(5, 5, 0, 5, 1, c);
        // The arms along y start one layer above those along x and end at z 9, the top layer of
        // the grid.
        for (int k : {-1, 1})
            for (int i = 0; i < 5; ++i)
                g.set(5 + k * i, 5, 4 + i, c), g.set(5, 5 + k * i, 5 + i, shade(c, 1.1f));
        return g;
    }
    return tuft(name, 8, 14, 6, {60, 150, 110}, {}, 0);
}

VoxelGrid rock(const std::string& name, const Words& words)
{
    VoxelGrid g = newGrid(8, 8, 5, name, 8);
    // The comparison counts as 0 or 1, so a first word ending in 2 narrows the x radius from 4 to
    // 3. With its centre at z 1, the ellipsoid's lower part lies below the grid and the rock gets
    // a broad base.
    g.ellipsoid(4, 4, 1, 4 - (trailingNumber(words[0], 1) == 2), 3.5f, 3.5f, colours::stone);
    return g;
}

struct PlantRecipe {
    const char* word;
    int kind; // which builder below
};

// Order is priority, whatever the order of words in the name: "flower-grass" is kind 8 because
// grass comes before flower. Words match whole, so "fire" does not match "fir". Each kind needs a
// case in makePlant, and 0 is kept for no match.
constexpr PlantRecipe plantRecipes[] = {
    {"christmas", 1}, {"fir", 1},      {"tree", 1},     {"leaves", 1},   {"cactus", 2},
    {"prickly", 2},   {"mushroom", 3}, {"ivy", 4},        {"roses", 4},    {"liana", 4},    {"moss", 4},
    {"cobwebs", 4},   {"cobweb", 4},   {"lily", 5},       {"coral", 5},    {"alga", 5},     {"underwater", 5},
    {"bush", 6},      {"scrub", 6},    {"cobwebscrub", 6}, {"berry", 6},   {"stone", 7},
    {"grass", 8},     {"reed", 8},     {"wheat", 8},      {"corn", 8},     {"savannah", 8}, {"lava", 9},
    {"flowers", 9},   {"flower", 9},   {"tulips", 9},     {"cornflower", 9}, {"sunflower", 9}, {"echinacea", 9},
    {"heartflower", 9}, {"mindflower", 9}, {"manaorchid", 9}, {"spiritflower", 9}, {"soulflower", 9},
    {"blossom", 9},   {"herb", 10},    {"plant", 10},     {"tendril", 10}, {"leaf", 10},    {"ginseng", 10},
    {"cotton", 10},   {"stalk", 11},   {"soil", 11},
};

} // namespace

// Returns nullopt when no word is in the table. The name needs at least one character besides
// hyphens, since the last word is read before the kind is checked.
std::optional<VoxelGrid> makePlant(const std::string& name)
{
    const Words words = wordsOf(name);
    int kind = 0;
    for (const PlantRecipe& r : plantRecipes) {
        for (const std::string& w : words)
            if (w == r.word || stem(w) == r.word)
                kind = r.kind;
        if (kind)
            break;
    }
    // Taken from the last word and at least 1, so "grass3" gives 3 while "grass" and "grass0" give
    // 1.
    const int variant = std::max(1, trailingNumber(words.back(), 1));
    switch (kind) {
    case 1:
        return treeModel(name, words);
    case 2:
        return cactus(name, words);
    case 3:
        return mushroom(name, words);
    case 4:
        return wallPlant(name, words);
    case 5:
        return water(name, words);
    case 6:
        return bush(name, words);
    case 7:
        return rock(name, words);
    case 8: {
        Colour c = colours::grass;
        if (hasWord(words, "dry") || hasWord(words, "wheat") || hasWord(words, "savannah"))
            c = {210, 190, 100};
        if (hasWord(words, "dark"))
            c = {60, 70, 50};
        const bool tall = hasWord(words, "reed") || hasWord(words, "corn") || hasWord(words, "wheat");
        const Colour head = hasWord(words, "corn") ? Colour{250, 210, 60} : hasWord(words, "wheat") ? Colour{230, 200, 110}
                                                                                                     : shade(c, 0.8f);
        // Short grass grows with its variant, 9 high for "grass3", and has no heads, so its head
        // colour is unused. The tall kinds have a fixed height and fewer stalks.
        return tuft(name, 8, tall ? 14 : 6 + variant, tall ? 6 : 12, c, head, tall ? 1 : 0);
    }
    case 9: {
        const bool lava = hasWord(words, "lava");
        if (lava && hasWord(words, "grass"))
            return tuft(name, 8, 6, 10, {90, 50, 40}, {250, 120, 30}, 1);
        // Named flowers come before the general "lava" colour, and flowerColour is reached only
        // when none of these words is present.
        const Colour head = hasWord(words, "sunflower") ? Colour{250, 210, 40}
                            : hasWord(words, "cornflower") ? Colour{70, 110, 240}
                            : hasWord(words, "frozen")     ? Colour{170, 220, 250}
                            : hasWord(words, "heartflower") ? Colour{240, 60, 110}
                            : hasWord(words, "mindflower") ? Colour{170, 110, 250}
                            : hasWord(words, "manaorchid") ? Colour{90, 140, 250}
                            : hasWord(words, "spiritflower") ? Colour{200, 250, 240}
                            : hasWord(words, "soulflower") ? Colour{250, 230, 250}
                            : lava                          ? Colour{250, 120, 30}
                                                            : flowerColour(name, variant);
        // A single flower is one stalk with a head three wide; the others are a patch of seven
        // with small heads. "flower" does not match "flowers", so the plural gives a patch.
        const bool single = hasWord(words, "sunflower") || hasWord(words, "heartflower") || hasWord(words, "mindflower") ||
                            hasWord(words, "manaorchid") || hasWord(words, "spiritflower") || hasWord(words, "soulflower") ||
                            hasWord(words, "blossom") || hasWord(words, "flower");
        return tuft(name, single ? 5 : 8, single ? 9 : 7, single ? 1 : 7, colours::leaf, head, single ? 3 : 1);
    }
    case 10: {
        Colour c = colours::leaf;
        if (hasWord(words, "dark"))
            c = {60, 60, 80};
        if (hasWord(words, "ginseng"))
            c = {220, 190, 140};
        if (hasWord(words, "cotton"))
            return tuft(name, 8, 10, 4, colours::darkLeaf, colours::white, 2);
        return tuft(name, 6, 8, 5, c, shade(c, 1.2f), hasWord(words, "herb") ? 2 : 1);
    }
    case 11: {
        // The stalk bends by switching x every three layers and y every four, always between 1 and
        // 2: z 2 is at (1, 1), z 3 at (2, 1) and z 4 at (2, 2).
        VoxelGrid g = newGrid(4, 4, hasWord(words, "soil") ? 2 : 12, name);
        if (hasWord(words, "soil"))
            g.box(0, 0, 0, 4, 4, 2, {110, 80, 50});
        else
            for (int z = 0; z < 12; ++z)
                g.set(1 + (z / 3) % 2, 1 + (z / 4) % 2, z, z % 4 == 3 ? colours::leaf : colours::darkLeaf);
        return g;
    }
    default:
        return std::nullopt;
    }
}

} // namespace model_pack
