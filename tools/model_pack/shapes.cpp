/*
 * Holds the shapes that recipes share: grid creation, roofs, trees, signs, lamps and flat
 * pictograms. Each shape is composed of VoxelGrid primitives, which clip to the grid, so a part
 * that does not fit is cut off without an error. Sign boards and lamp posts take their proportions
 * from the grid itself, while the others are placed by coordinates. For pictograms, glyphOf turns
 * a word into an index and glyph draws that index.
 */
#include "shapes.h"

#include "palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace model_pack {

// The seed comes from the name, so the grain pattern belongs to the model and not to the order of
// building. Grain is applied as voxels are written, so it has to be set before anything is drawn;
// a grain of 0 turns it off.
VoxelGrid newGrid(int x, int y, int z, const std::string& name, int grain)
{
    VoxelGrid g(x, y, z, nameSeed(name));
    g.setGrain(grain);
    return g;
}

void gableRoof(VoxelGrid& g, int x0, int y0, int x1, int y1, int z0, Colour roof, Colour ridge)
{
    // Each layer is a solid slab one voxel narrower on both sides than the one below, until the
    // sides meet. From x 0 to 5 the layers span 0 to 5, 1 to 4 and 2 to 3, so the roof is three
    // high. A range with x0 at or beyond x1 draws nothing.
    for (int step = 0; x0 + step < x1 - step; ++step) {
        // The ridge colour goes to the last layer, where one more step would leave no width. That
        // layer is one voxel wide for an odd span and two for an even one. Layers below it
        // alternate between two shades to read as courses.
        const Colour c = (x0 + step + 1 >= x1 - step - 1) ? ridge : (step % 2 ? shade(roof, 0.9f) : roof);
        g.box(x0 + step, y0, z0 + step, x1 - step, y1, z0 + step + 1, c);
    }
}

void tree(VoxelGrid& g, float cx, float cy, int trunkHeight, float crown, Colour bark, Colour leaves)
{
    g.cylinderZ(cx, cy, 0, trunkHeight, 1.0f, bark);
    // The crown starts a quarter of its radius below the trunk top, so no gap shows between them.
    // With a trunk of 5 and a crown of 4, it is centred at z 7.4 and reaches from 4.0 to 10.8; the
    // grid must be that tall or the top is cut flat.
    g.ellipsoid(cx, cy, trunkHeight + crown * 0.6f, crown, crown, crown * 0.85f, leaves);
    // A smaller, lighter clump, shifted to one side and drawn second so that it overwrites part of
    // the main crown.
    g.ellipsoid(cx - crown * 0.3f, cy + crown * 0.2f, trunkHeight + crown * 0.9f, crown * 0.6f, crown * 0.6f,
                crown * 0.5f, shade(leaves, 1.15f));
}

void signBoard(VoxelGrid& g, Colour board, Colour mark)
{
    const int w = g.sizeX(), h = g.sizeZ();
    // Post, board and mark take the y layers 0, 1 and 2, so the grid must be at least three deep
    // for the mark to appear.
    g.box(w / 2, 0, 0, w / 2 + 1, 1, h, colours::darkWood);
    g.box(0, 1, h / 2, w, 2, h, board);
    // The mark keeps a margin of two voxels inside the board. A box with no extent draws nothing,
    // so a grid 8 high gets no mark (z 6 to 6), while one 9 high gets a single row at z 6.
    g.box(2, 2, h / 2 + 2, w - 2, 3, h - 2, mark);
}

void lampPost(VoxelGrid& g, Colour post, Colour light)
{
    const int w = g.sizeX(), h = g.sizeZ();
    // The centre is taken from the width and used for y as well, so the grid needs a square
    // footprint.
    const float c = w / 2.0f;
    g.box(int(c) - 1, int(c) - 1, 0, int(c) + 1, int(c) + 1, 1, post);
    g.cylinderZ(c, c, 0, h - 4, 0.6f, post);
    // The head fills the three layers under the cap: in a grid 12 high, the light covers z 8 to 10
    // and the cap z 11.
    g.box(int(c) - 1, int(c) - 1, h - 4, int(c) + 1, int(c) + 1, h - 1, light);
    g.box(int(c) - 1, int(c) - 1, h - 1, int(c) + 1, int(c) + 1, h, post);
}

namespace {

// 11 × 11 pictograms, top row first; '#' is ink.
const char* const glyphs[][11] = {
    {"    ###    ", "    ###    ", "    ###    ", "    ###    ", "    ###    ", "    ###    ", "    ###    ",
     "           ", "    ###    ", "    ###    ", "           "}, // 0 exclamation
    {"   #####   ", "  ##   ##  ", "       ##  ", "      ##   ", "     ##    ", "    ##     ", "    ##     ",
     "           ", "    ##     ", "    ##     ", "           "}, // 1 question
    {"     #     ", "    ###    ", "   #####   ", "  #######  ", " ######### ", "  #######  ", "  ##   ##  ",
     "  ##   ##  ", "  ##   ##  ", "  #######  ", "           "}, // 2 house
    {"  # # # #  ", "  #######  ", "   #####   ", "   ## ##   ", "   #####   ", "   #####   ", "   ## ##   ",
     "   #####   ", "   #####   ", "  #######  ", "           "}, // 3 tower
    {"    ###    ", "  #######  ", " ######### ", " ######### ", "  #######  ", "    ###    ", "     #     ",
     "     #     ", "     #     ", "    ###    ", "           "}, // 4 tree
    {"           ", "           ", "    ###    ", "   #####   ", "  ######   ", "  ######## ", " ######### ",
     " ######### ", "###########", "           ", "           "}, // 5 rock
    {"         ##", "        ###", "       ### ", "      ###  ", " #   ###   ", "  # ###    ", "   ###     ",
     "  ## #     ", " ##   #    ", "##         ", "           "}, // 6 sword
    {" ######### ", " ######### ", " ##  #  ## ", " ##  #  ## ", " ######### ", " ##  #  ## ", "  #  #  #  ",
     "  ##   ##  ", "   ## ##   ", "    ###    ", "     #     "}, // 7 shield
    {"   #####   ", "  #######  ", " ######### ", " ##  #  ## ", " ##  #  ## ", " ######### ", "  #######  ",
     "   # # #   ", "   #####   ", "           ", "           "}, // 8 skull
    {"    ###    ", "    ###    ", " ######### ", " ######### ", "    ###    ", "    ###    ", "    ###    ",
     "    ###    ", "    ###    ", "    ###    ", "           "}, // 9 cross
    {"     #     ", "    ###    ", "   #####   ", "  #######  ", " ######### ", "    ###    ", "    ###    ",
     "    ###    ", "    ###    ", "    ###    ", "           "}, // 10 arrow
    {" ######### ", "##       ##", "#  #   #  #", "#         #", "#  #####  #", "##       ##", " ######### ",
     "    ##     ", "   ##      ", "  #        ", "           "}, // 11 speech
    {"  ##   ##  ", " #### #### ", "###########", "###########", " ######### ", "  #######  ", "   #####   ",
     "    ###    ", "     #     ", "           ", "           "}, // 12 heart
    {"    ###    ", "   #####   ", "  ##   ##  ", "  ##   ##  ", "   #####   ", "    ###    ", "    ###    ",
     "    ###    ", "   #####   ", "    ###    ", "           "}, // 13 key / location
    {"###########", "#  #   #  #", "###########", "#  #   #  #", "###########", "           ", "  #######  ",
     "  #     #  ", "  #     #  ", "  #######  ", "           "}, // 14 castle / stronghold
    {"     #     ", "    ###    ", "   #####   ", "  #######  ", " ######### ", "###########", " ######### ",
     " ######### ", " ######### ", "###########", "           "}, // 15 pyramid / temple
    {"           ", "    ###    ", "   #   #   ", "  #  #  #  ", "  # ### #  ", "  #  #  #  ", "   #   #   ",
     "    ###    ", "           ", "           ", "           "}, // 16 target / cursor
};

struct WordGlyph {
    const char* word;
    // Position in the glyphs array. Inserting a pictogram anywhere but at the end shifts those
    // after it, and the numbers in the table below must follow.
    int glyph;
};

constexpr WordGlyph wordGlyphs[] = {
    {"quest", 0},    {"alert", 0},      {"mission", 0},     {"question", 1},  {"analyze", 1},   {"identifier", 1},
    {"house", 2},    {"inn", 2},        {"camp", 2},        {"shop", 2},      {"vendor", 2},    {"city", 2},
    {"tower", 3},    {"fort", 3},       {"fortress", 3},    {"chapel", 3},    {"tree", 4},      {"grove", 4},
    {"rock", 5},     {"rocks", 5},      {"dungeon", 5},     {"barrows", 5},   {"weapons", 6},   {"weapon", 6},
    {"smithy", 6},   {"arena", 6},      {"armor", 7},       {"bloodaxe", 7},  {"skull", 8},     {"crypt", 8},
    {"tomb", 8},     {"gravesite", 8},  {"catacombs", 8},   {"demon", 8},     {"altar", 9},     {"vault", 14},
    {"destination", 10}, {"location", 13}, {"talk", 11},    {"heart", 12},    {"castle", 14},   {"palace", 14},
    {"stronghold", 14}, {"citadel", 14}, {"pyramid", 15},   {"temple", 15},   {"ruins", 15},    {"mapcursor", 16},
    {"zoneborder", 16}, {"ship", 10},   {"carpenters", 2},  {"tailors", 2},   {"item", 2},      {"target", 16},
    {"warrior", 6},  {"ranger", 10},    {"rogue", 8},       {"mage", 15},     {"museum", 14},   {"alchemy", 12},
    {"weavingmill", 2}, {"carpentersshop", 2},
};

} // namespace

// The table is searched from the top and the first match wins. Entries are compared with the stem
// of the word, so an entry must be spelled the way stem returns it to be found. The −1 for an
// unknown word can be passed straight to glyph, which then draws nothing.
int glyphOf(const std::string& word)
{
    const std::string s = stem(word);
    for (const WordGlyph& entry : wordGlyphs)
        if (s == entry.word)
            return entry.glyph;
    return -1;
}

void glyph(VoxelGrid& g, int glyphIndex, int x0, int y, int z0, Colour ink)
{
    // Counted from the array itself, so the range check follows when pictograms are added.
    const int count = int(sizeof(glyphs) / sizeof(glyphs[0]));
    if (glyphIndex < 0 || glyphIndex >= count)
        return;
    // Row 0 is the top of the picture, so it goes to z0 + 10 and row 10 goes to z0. Blank cells
    // are skipped, leaving whatever was drawn behind them visible.
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 11; ++col)
            if (glyphs[glyphIndex][row][col] == '#')
                g.set(x0 + col, y, z0 + 10 - row, ink);
}

} // namespace model_pack
