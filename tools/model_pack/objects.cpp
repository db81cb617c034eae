/*
 * Builds voxel models of world objects (furniture, gates, vehicles, lights, signs and the like)
 * from nothing but a name. makeWorldObject splits the name into words, finds the first table entry
 * that matches one of them and calls its maker, which sizes a grid, paints it and returns it by
 * value. Makers share no state, and their variety comes from the words, a number at the end of the
 * name or a seed taken from it. Painting order matters throughout: later shapes replace earlier
 * ones, so cuts and details follow the bodies they belong to. Box bounds include the low corner
 * and exclude the high one, and z is height.
 */
#include "palette.h"
#include "recipes.h"
#include "shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace model_pack {

namespace {

using Words = std::vector<std::string>;
using Maker = VoxelGrid (*)(const std::string& name, const Words& words);

Colour materialOf(const std::string& name, Colour fallback) { return colourOfName(name, fallback); }

// The leaf is two voxels deep and the relief is only colour on its y = 1 side. Hardware is placed
// from the grid size, so one body serves both sizes: the small door is 8 by 14, the big one 12 by
// 18.
VoxelGrid door(const std::string& name, const Words&)
{
    const bool big = nameHas(name, "big");
    const Colour c = materialOf(name, colours::wood);
    VoxelGrid g = newGrid(big ? 12 : 8, 2, big ? 18 : 14, name);
    g.box(0, 0, 0, g.sizeX(), 2, g.sizeZ(), c);
    // The darker strips come before the iron bands so that the bands run across them unbroken.
    for (int x = 0; x < g.sizeX(); x += 3)
        g.box(x, 1, 0, x + 1, 2, g.sizeZ(), shade(c, 0.8f));
    g.box(0, 1, 3, g.sizeX(), 2, 4, colours::iron);
    // Measured from the top, so this band is at z 10 on the small door and z 14 on the big one,
    // while the lower band stays at z 3.
    g.box(0, 1, g.sizeZ() - 4, g.sizeX(), 2, g.sizeZ() - 3, colours::iron);
    g.set(g.sizeX() - 2, 1, g.sizeZ() / 2, colours::gold);
    return g;
}

// The pane fills only the y = 0 layer. The layer in front of it is cut away, which leaves the
// frame standing one voxel proud of the glass.
VoxelGrid window(const std::string& name, const Words&)
{
    const bool castle = nameHas(name, "castle");
    VoxelGrid g = newGrid(castle ? 6 : 8, 2, castle ? 12 : 8, name);
    const Colour frame = castle ? colours::stone : colours::wood;
    g.box(0, 0, 0, g.sizeX(), 2, g.sizeZ(), frame);
    g.box(1, 0, 1, g.sizeX() - 1, 1, g.sizeZ() - 1, {150, 200, 230});
    g.clearBox(1, 1, 1, g.sizeX() - 1, 2, g.sizeZ() - 1);
    // The middle bar spans both layers, so it has to follow the cut above or its front half would
    // be lost. It is at x 4 in the wide window and x 3 in the castle one.
    g.box(g.sizeX() / 2, 0, 1, g.sizeX() / 2 + 1, 2, g.sizeZ() - 1, frame);
    return g;
}

// Three shapes share this maker: a solid panel, a web and a row of bars. The colour tests are
// separate ifs, so the last one that matches wins, and the shape tests return early, so a solid
// word beats the web.
VoxelGrid gate(const std::string& name, const Words& words)
{
    Colour c = materialOf(name, colours::iron);
    if (hasWord(words, "rune"))
        c = {90, 200, 230};
    if (hasWord(words, "spiderweb"))
        c = {230, 230, 236};
    if (hasWord(words, "magic"))
        c = {170, 110, 250};
    if (hasWord(words, "obstacle"))
        c = colours::stone;
    VoxelGrid g = newGrid(16, 2, 16, name);
    // The rune word is not among these: on its own it changes the colour and still gives bars.
    const bool solid = hasWord(words, "stone") || hasWord(words, "obstacle") || hasWord(words, "magic");
    if (solid) {
        g.box(0, 0, 0, 16, 2, 16, c);
        for (int z = 0; z < 16; z += 4)
            g.box(0, 1, z, 16, 2, z + 1, shade(c, 0.8f));
        // The glow patch leaves a margin of two voxels and covers the ribs inside it, so the ribs
        // show only around the edge.
        if (hasWord(words, "glow"))
            g.box(2, 1, 2, 14, 2, 14, shade(c, 1.3f));
        return g;
    }
    if (hasWord(words, "spiderweb")) {
        // One pass draws both diagonals and the upright and level threads through 8. The web uses
        // only the y = 0 layer.
        for (int i = 0; i < 16; ++i)
            g.set(i, 0, i, c), g.set(15 - i, 0, i, c), g.set(i, 0, 8, c), g.set(8, 0, i, c);
        // Square rings at distances 3, 5 and 7 from the centre at 8. The largest reaches from 1 to
        // 15, the last index of a 16 wide grid, so a bigger radius would need a bigger grid.
        for (int r = 3; r < 8; r += 2)
            for (int i = -r; i <= r; ++i)
                g.set(8 + i, 0, 8 + r, c), g.set(8 + i, 0, 8 - r, c), g.set(8 + r, 0, 8 + i, c), g.set(8 - r, 0, 8 + i, c);
        return g;
    }
    // A step of 3 gives bars at 0, 3, 6, 9, 12 and 15, so both edges of the gate carry one.
    for (int x = 0; x < 16; x += 3)
        g.box(x, 0, 0, x + 1, 2, 16, c);
    g.box(0, 0, 4, 16, 2, 5, shade(c, 0.8f));
    g.box(0, 0, 12, 16, 2, 13, shade(c, 0.8f));
    // The lock plate covers x 7 and 8, exactly the gap between the bars at 6 and 9, so changing
    // the bar step would leave it off centre.
    if (hasWord(words, "locked"))
        g.box(7, 0, 7, 9, 2, 10, colours::gold);
    for (int x = 0; x < 16; x += 3)
        g.set(x, 1, 15, shade(c, 1.2f));
    return g;
}

// A name with the top word gives the lid alone, 4 high; otherwise the result is a chest 6 high.
// Body and band colours change as a pair, and the last matching word wins.
VoxelGrid chest(const std::string& name, const Words& words)
{
    Colour c = colours::wood;
    Colour band = colours::gold;
    if (hasWord(words, "undead"))
        c = {90, 80, 100}, band = {130, 200, 120};
    if (hasWord(words, "obsidian"))
        c = {50, 40, 70}, band = {200, 60, 220};
    if (hasWord(words, "bone"))
        c = colours::bone, band = {120, 100, 90};
    const bool top = hasWord(words, "top");
    VoxelGrid g = newGrid(12, 8, top ? 4 : 6, name);
    g.box(0, 0, 0, 12, 8, g.sizeZ(), c);
    for (int x : {1, 10})
        g.box(x, 0, 0, x + 1, 8, g.sizeZ(), band);
    // The lighter top layer is painted after the bands and hides them at z 3, so on the lid they
    // show only on the three layers below. The clasp is on the y = 7 face in both cases.
    if (top)
        g.box(0, 0, 3, 12, 8, 4, shade(c, 1.1f)), g.box(5, 7, 1, 7, 8, 3, band);
    else
        g.box(5, 7, 3, 7, 8, 5, band);
    return g;
}

// Also serves stools, benches and work tables. Size is chosen stool first, then bench, then table,
// and everything below is placed from w, d and h.
VoxelGrid table(const std::string& name, const Words& words)
{
    const Colour c = materialOf(name, colours::wood);
    const bool stool = hasWord(words, "stool"), bench = hasWord(words, "bench") || hasWord(words, "sawbench") ||
                                                     hasWord(words, "workbench");
    const int w = stool ? 5 : bench ? 14 : 12, d = stool ? 5 : bench ? 5 : 8, h = stool ? 5 : bench ? 5 : 7;
    // The three extra layers are headroom for the tools set on top of the board, the tallest of
    // which ends at h + 3.
    VoxelGrid g = newGrid(w, d, h + (hasWord(words, "workbench") || hasWord(words, "customization") ? 3 : 0), name);
    g.box(0, 0, h - 1, w, d, h, c);
    // Four legs at the corners, stopping at h - 1 where the board begins.
    for (int x : {0, w - 1})
        for (int y : {0, d - 1})
            g.box(x, y, 0, x + 1, y + 1, h - 1, shade(c, 0.8f));
    if (hasWord(words, "black"))
        g.recolourWhere(c, {40, 36, 40});
    if (hasWord(words, "sawbench"))
        g.box(w / 2, 0, h, w / 2 + 1, d, h + 1, colours::steel);
    if (hasWord(words, "workbench") || hasWord(words, "customization")) {
        g.box(1, 1, h, 3, 2, h + 2, colours::iron);
        g.box(w - 4, 2, h, w - 1, 3, h + 1, colours::steel);
        if (hasWord(words, "customization"))
            g.box(5, 2, h, 8, 4, h + 3, {90, 200, 240});
    }
    return g;
}

// A bedtable is handed to table() with the word list replaced by the single word stool, so it gets
// the 5 by 5 by 5 size while the real name still picks the material.
VoxelGrid bed(const std::string& name, const Words& words)
{
    if (hasWord(words, "bedtable"))
        return table(name, {"stool"});
    VoxelGrid g = newGrid(8, 16, 6, name);
    g.box(0, 0, 0, 8, 16, 3, colours::wood);
    g.box(1, 1, 3, 7, 15, 4, {200, 60, 60});
    // The pillow starts at the same height as the blanket and replaces its far end, then rises one
    // voxel above it, so it must be painted second.
    g.box(1, 12, 3, 7, 15, 5, colours::white);
    g.box(0, 15, 0, 8, 16, 6, colours::darkWood);
    return g;
}

// The words must not be empty, since the last one is read for the variant. makeWorldObject
// guarantees this by calling a recipe only after one of the words has matched.
VoxelGrid cupboard(const std::string& name, const Words& words)
{
    Colour c = materialOf(name, colours::wood);
    if (hasWord(words, "castle"))
        c = {110, 80, 60};
    const bool shelf = hasWord(words, "shelf");
    // Holding the variant at 1 or more keeps the remainders and the colour index below from going
    // negative.
    const int variant = std::max(1, trailingNumber(words.back(), 1));
    VoxelGrid g = newGrid(12, 5, 16, name);
    g.box(0, 0, 0, 12, 5, 16, c);
    // The cut leaves the back wall at y 0 and opens the front. Boards then go in at z 5 and 10,
    // and books stand on the floors at z 1, 6 and 11.
    if (shelf) {
        g.clearBox(1, 1, 1, 11, 5, 15);
        for (int z = 5; z < 15; z += 5)
            g.box(1, 1, z, 11, 5, z + 1, c);
        // Odd variants space the books 3 apart, even ones 2. Height and colour follow x + variant:
        // for variant 1 the book at x 1 is 2 high with colour 2, and the one at x 4 is 3 high with
        // colour 1. The tallest still ends one voxel below the board above.
        for (int z = 1; z < 15; z += 5)
            for (int x = 1; x < 11; x += 2 + (variant % 2))
                g.box(x, 2, z, x + 1, 4, z + 2 + (x + variant) % 2, std::array<Colour, 4>{Colour{160, 40, 40}, {40, 80, 150}, {220, 200, 90}, {60, 130, 60}}[size_t(x + variant) % 4]);
    } else {
        g.box(5, 4, 1, 6, 5, 15, shade(c, 0.7f));
        g.set(4, 4, 8, colours::gold), g.set(7, 4, 8, colours::gold);
    }
    return g;
}

VoxelGrid barrel(const std::string& name, const Words& words)
{
    VoxelGrid g = newGrid(8, 8, 10, name);
    g.cylinderZ(4, 4, 0, 10, 3.5f, colours::wood);
    g.cylinderZ(4, 4, 0, 10, 4.0f, colours::wood);
    // The hoops have the radius of the body, so they recolour its surface instead of widening it,
    // which an 8 wide grid has no room for.
    for (int z : {1, 8})
        g.cylinderZ(4, 4, z, z + 1, 4.0f, colours::iron);
    if (hasWord(words, "tnt"))
        g.box(2, 7, 4, 6, 8, 7, {200, 40, 40}), g.box(4, 4, 10 - 1, 5, 5, 10, colours::black);
    return g;
}

// A sack is a different shape and returns before the crate is built.
VoxelGrid crate(const std::string& name, const Words& words)
{
    if (hasWord(words, "sack")) {
        VoxelGrid g = newGrid(8, 8, 9, name);
        g.ellipsoid(4, 4, 4, 4, 4, 4.5f, {200, 180, 130});
        g.box(3, 3, 8, 5, 5, 9, {150, 120, 80});
        return g;
    }
    VoxelGrid g = newGrid(10, 10, 10, name);
    g.box(0, 0, 0, 10, 10, 10, colours::lightWood);
    // The same i is used for x and z, which gives a corner to corner brace only because the crate
    // is as wide as it is high.
    for (int i = 0; i < 10; ++i)
        g.set(i, 9, i, colours::wood), g.set(i, 0, i, colours::wood);
    // The hollow keeps walls one voxel thick and a floor of two. The contents are a single layer
    // at z 6 and have to be painted after the cut, which would remove them.
    if (hasWord(words, "open"))
        g.clearBox(1, 1, 2, 9, 9, 10), g.box(1, 1, 6, 9, 9, 7, {220, 60, 40});
    return g;
}

// The light colour comes from the last matching word, so blue wins over druid, green and undead.
// The druid word also gives a shorter, wooden post.
VoxelGrid lamp(const std::string& name, const Words& words)
{
    Colour light = colours::flame;
    if (hasWord(words, "undead") || hasWord(words, "green"))
        light = {130, 250, 140};
    if (hasWord(words, "druid"))
        light = {150, 250, 170};
    if (hasWord(words, "blue"))
        light = {120, 180, 250};
    VoxelGrid g = newGrid(5, 5, hasWord(words, "druid") ? 12 : 20, name);
    lampPost(g, hasWord(words, "druid") ? colours::wood : colours::iron, light);
    return g;
}

VoxelGrid fence(const std::string& name, const Words& words)
{
    const Colour c = hasWord(words, "iron") ? colours::iron : colours::wood;
    VoxelGrid g = newGrid(16, 2, 8, name);
    // Wooden posts land on 0, 5, 10 and 15, so both ends have one. Iron rods land on even x up to
    // 14, and pieces laid side by side keep the same spacing.
    for (int x = 0; x < 16; x += hasWord(words, "iron") ? 2 : 5)
        g.box(x, 0, 0, x + 1, 2, 8, c);
    g.box(0, 0, 5, 16, 1, 6, c);
    if (!hasWord(words, "iron"))
        g.box(0, 0, 2, 16, 1, 3, c);
    return g;
}

// Every statue stands on the same plinth, four voxels high. The bird is finished early; the human
// figure is built upwards from z 4 and then gets its extras.
VoxelGrid statue(const std::string& name, const Words& words)
{
    Colour c = materialOf(name, {200, 200, 196});
    if (hasWord(words, "idol"))
        c = colours::gold;
    VoxelGrid g = newGrid(10, 10, 22, name);
    g.box(0, 0, 0, 10, 10, 4, colours::stone);
    if (hasWord(words, "bird")) {
        g.ellipsoid(5, 5, 10, 3.5f, 4.5f, 4, c);
        g.ellipsoid(5, 7, 15, 2, 2, 2, c);
        g.box(4, 9, 14, 6, 10, 15, colours::gold);
        return g;
    }
    g.box(3, 3, 4, 7, 7, 14, c);            // robe
    g.box(2, 3, 12, 8, 7, 16, c);           // shoulders
    g.ellipsoid(5, 5, 18, 2.2f, 2.2f, 2.5f, c);
    // The body ends at y 6, so this block stands out by one voxel at y 7 and shows in front of the
    // head.
    if (hasWord(words, "mourning"))
        g.box(3, 6, 15, 7, 8, 19, c);       // the hands over the face
    if (hasWord(words, "goddess"))
        g.box(1, 5, 14, 2, 6, 21, colours::gold), g.box(0, 4, 20, 3, 7, 22, colours::gold);
    return g;
}

// One slab shape in three heights: 12 for tablets, 10 for graves and 14 for the rest. The top row
// is one voxel narrower on each side to soften the corners.
VoxelGrid stoneSlab(const std::string& name, const Words& words)
{
    Colour c = materialOf(name, colours::stone);
    const bool tablet = hasWord(words, "tablet") || hasWord(words, "inscribed");
    const bool grave = hasWord(words, "grave") || hasWord(words, "tombstone");
    VoxelGrid g = newGrid(8, 3, tablet ? 12 : grave ? 10 : 14, name);
    g.box(0, 0, 0, 8, 3, g.sizeZ() - 1, c);
    g.box(1, 0, g.sizeZ() - 1, 7, 3, g.sizeZ(), c);
    // Here the first match wins, unlike the separate ifs in other makers: a name with both glow
    // and fire gets the pale blue ink.
    const Colour ink = hasWord(words, "rune") || hasWord(words, "glow") ? Colour{90, 220, 250}
                       : hasWord(words, "fire")                         ? colours::fire
                       : hasWord(words, "water")                        ? colours::water
                       : hasWord(words, "ice")                          ? Colour{200, 240, 250}
                       : hasWord(words, "wind")                         ? Colour{200, 250, 220}
                                                                        : shade(c, 0.6f);
    // Slabs other than graves get rows of writing one to four voxels long, starting at x 2. With a
    // seed remainder of 0, the row at z 2 has 14 % 4 = 2 and is 3 long, and the row at z 4 has 28
    // % 4 = 0 and is 1 long. The longest ends at x 5, inside the 8 wide slab.
    if (grave)
        glyph(g, 9, -2, 2, -1, ink);
    else
        for (int z = 2; z < g.sizeZ() - 2; z += 2)
            g.box(2, 2, z, 2 + 1 + (z * 7 + int(nameSeed(name) % 5)) % 4, 3, z + 1, ink);
    return g;
}

// The socket replaces voxels of the top layer, so the pedestal keeps its height with or without
// it.
VoxelGrid pedestal(const std::string& name, const Words& words)
{
    VoxelGrid g = newGrid(8, 8, 8, name);
    g.box(0, 0, 0, 8, 8, 2, colours::stone);
    g.box(2, 2, 2, 6, 6, 6, colours::stone);
    g.box(1, 1, 6, 7, 7, 8, colours::stone);
    if (hasWord(words, "socket"))
        g.box(3, 3, 7, 5, 5, 8, {90, 200, 240});
    return g;
}

// The number in the cage word picks the material. The table lists cage ahead of door, which is how
// the name of a cage door arrives here and not at door().
VoxelGrid cage(const std::string& name, const Words& words)
{
    const Colour c = hasWord(words, "cage2") ? colours::wood : hasWord(words, "cage3") ? colours::gold
                     : hasWord(words, "cage4")                                           ? colours::bone
                                                                                         : colours::iron;
    // The door is a model of its own, 10 wide, 1 deep and 12 high. That is exactly the opening cut
    // from the cage at the end of this function, so the two sizes must change together.
    if (hasWord(words, "door")) {
        VoxelGrid g = newGrid(10, 1, 12, name);
        for (int x = 0; x < 10; x += 3)
            g.box(x, 0, 0, x + 1, 1, 12, c);
        g.box(0, 0, 0, 10, 1, 1, c), g.box(0, 0, 11, 10, 1, 12, c);
        return g;
    }
    VoxelGrid g = newGrid(12, 12, 14, name);
    g.box(0, 0, 0, 12, 12, 1, c);
    g.box(0, 0, 13, 12, 12, 14, c);
    for (int i = 0; i < 12; i += 3)
        for (int j : {0, 11})
            g.box(i, j, 0, i + 1, j + 1, 14, c), g.box(j, i, 0, j + 1, i + 1, 14, c);
    g.clearBox(1, 11, 1, 11, 12, 13); // the door side is open
    return g;
}

// A brazier stands on a leg and bowl up to z 9, while a campfire lies on the ground. Both then
// share the same flames, raised by base.
VoxelGrid fire(const std::string& name, const Words& words)
{
    const bool brazier = hasWord(words, "brazier");
    VoxelGrid g = newGrid(8, 8, brazier ? 12 : 7, name);
    if (brazier) {
        g.cylinderZ(4, 4, 0, 7, 0.8f, colours::iron);
        g.cylinderZ(4, 4, 7, 9, 3.5f, colours::iron);
    } else {
        for (int i = 0; i < 8; ++i)
            g.set(i, i, 0, colours::wood), g.set(7 - i, i, 0, colours::wood), g.set(i, 3, 1, colours::darkWood);
        // Eight stones at steps of about 45 degrees. Cutting 4 + 3.5 and 4 - 3.5 down to whole
        // numbers gives 7 and 0, so the ring just fits the 8 wide grid.
        for (int a = 0; a < 8; ++a)
            g.set(int(4 + 3.5f * std::cos(a * 0.785f)), int(4 + 3.5f * std::sin(a * 0.785f)), 0, colours::stone);
    }
    const int base = brazier ? 9 : 1;
    g.ellipsoid(4, 4, base + 1.5f, 2.2f, 2.2f, 2.5f, colours::fire);
    // The smaller, brighter flame comes second, because the larger one would cover it.
    g.ellipsoid(4, 4, base + 2.5f, 1.2f, 1.2f, 2.0f, colours::flame);
    return g;
}

VoxelGrid cauldron(const std::string& name, const Words&)
{
    VoxelGrid g = newGrid(10, 10, 9, name);
    g.ellipsoid(5, 5, 4, 5, 5, 4, {50, 50, 56});
    // Cutting the rounded body at z 7 makes the flat mouth, and the brew then replaces the layer
    // at z 6, which the cut has exposed.
    g.clearBox(0, 0, 7, 10, 10, 9);
    g.cylinderZ(5, 5, 6, 7, 3.6f, {110, 220, 90});
    for (int x : {1, 8})
        g.box(x, 4, 0, x + 1, 6, 2, {50, 50, 56});
    return g;
}

// Each tool has its own grid and returns early. Names that hold none of these words, such as the
// work benches the table sends here, fall through to table() with the same words.
VoxelGrid workshop(const std::string& name, const Words& words)
{
    if (hasWord(words, "anvil")) {
        VoxelGrid g = newGrid(6, 12, 8, name);
        g.box(1, 3, 0, 5, 9, 2, colours::darkStone);
        g.box(2, 4, 2, 4, 8, 5, {70, 70, 76});
        g.box(0, 1, 5, 6, 11, 8, {80, 80, 88});
        g.box(2, 11, 6, 4, 12, 8, {80, 80, 88});
        return g;
    }
    if (hasWord(words, "furnace")) {
        VoxelGrid g = newGrid(12, 10, 14, name);
        g.box(0, 0, 0, 12, 10, 10, colours::stone);
        g.box(3, 3, 10, 9, 7, 14, colours::darkStone);
        // The mouth is cut two voxels deep from the y = 9 face, and the fire then replaces the
        // stone at its back.
        g.clearBox(3, 8, 2, 9, 10, 7);
        g.box(3, 7, 2, 9, 8, 5, colours::fire);
        return g;
    }
    if (hasWord(words, "spinningwheel")) {
        VoxelGrid g = newGrid(4, 14, 14, name);
        g.box(1, 0, 2, 3, 14, 3, colours::wood);
        // 24 steps of 15 degrees trace the rim in the y and z plane. A radius of 5 around 8 spans
        // 3 to 13, the last index of the 14 voxel grid.
        for (int a = 0; a < 24; ++a)
            g.set(2, int(8 + 5 * std::cos(a * 0.2618f)), int(8 + 5 * std::sin(a * 0.2618f)), colours::darkWood);
        g.box(2, 7, 7, 3, 9, 9, colours::wood);
        for (int y : {1, 12})
            g.box(1, y, 0, 3, y + 1, 3, colours::wood);
        return g;
    }
    if (hasWord(words, "loom")) {
        VoxelGrid g = newGrid(14, 8, 14, name);
        for (int x : {0, 13})
            g.box(x, 0, 0, x + 1, 8, 14, colours::wood);
        g.box(0, 3, 12, 14, 5, 13, colours::wood);
        g.box(1, 4, 4, 13, 5, 12, {200, 80, 80});
        // Repaints two rows of the cloth as a pale stripe, so it must follow the cloth itself.
        g.box(1, 4, 6, 13, 5, 8, {230, 220, 200});
        return g;
    }
    return table(name, words);
}

// Umbrellas and flat mats or towels return early; everything else is a gabled tent.
VoxelGrid tent(const std::string& name, const Words& words)
{
    if (hasWord(words, "umbrella")) {
        VoxelGrid g = newGrid(15, 15, 14, name);
        g.cylinderZ(7.5f, 7.5f, 0, 12, 0.6f, colours::white);
        // The canopy is four rings, each one voxel higher and smaller than the last. Ring 0 covers
        // distances above 4.5 up to 7.5 and ring 1 above 2.5 up to 5.5; the overlap of one voxel
        // keeps gaps from opening between the steps.
        for (int k = 0; k < 4; ++k)
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 15; ++x) {
                    const float dx = x - 7, dy = y - 7, d = std::sqrt(dx * dx + dy * dy);
                    // The angle picks the stripe. atan2 gives -pi to pi, so doubling it and adding
                    // 7 stays between about 0.7 and 13.3; without the 7, negative remainders would
                    // upset the red and white alternation.
                    if (d <= 7.5f - k * 2 && d > 7.5f - (k + 1) * 2 - 1)
                        g.set(x, y, 10 + k, (int(std::atan2(dy, dx) * 2.0f + 7) % 2) ? Colour{230, 60, 60} : colours::white);
                }
        return g;
    }
    if (hasWord(words, "towel") || hasWord(words, "mat")) {
        VoxelGrid g = newGrid(8, 14, 1, name);
        // Mats change colour on every row, towels on every second row, since y / 2 is the same for
        // two rows running.
        for (int y = 0; y < 14; ++y)
            g.box(0, y, 0, 8, y + 1, 1, hasWord(words, "mat") ? (y % 2 ? colours::lightWood : colours::wood)
                                                             : (y / 2 % 2 ? Colour{60, 140, 220} : colours::white));
        return g;
    }
    const Colour c = hasWord(words, "soldier") ? Colour{170, 40, 40} : Colour{210, 196, 160};
    VoxelGrid g = newGrid(14, 16, 9, name);
    gableRoof(g, 0, 0, 14, 16, 0, c, shade(c, 0.8f));
    // The entrance is cut only through the end wall at y 15. For a shelter the two lowest layers
    // then go across the whole footprint, so both cuts have to follow the roof.
    g.clearBox(5, 15, 0, 9, 16, 4);
    if (hasWord(words, "shelter"))
        g.clearBox(0, 0, 0, 14, 16, 2);
    return g;
}

VoxelGrid marketStand(const std::string& name, const Words& words)
{
    const int variant = trailingNumber(words.back(), 1);
    // Variants 1, 2 and 3 give red, blue and yellow, and 4 starts again with red. The unsigned
    // cast keeps the index within the array even for variant 0.
    const Colour cloth = std::array<Colour, 3>{Colour{200, 60, 60}, {60, 110, 200}, {230, 200, 70}}[size_t(variant - 1) % 3];
    VoxelGrid g = newGrid(16, 10, 16, name);
    g.box(0, 0, 0, 16, 10, 6, colours::wood);
    for (int x : {0, 15})
        for (int y : {0, 9})
            g.box(x, y, 0, x + 1, y + 1, 14, colours::darkWood);
    for (int x = 0; x < 16; ++x)
        g.box(x, 0, 14, x + 1, 10, 16, x / 2 % 2 ? cloth : colours::white);
    for (int x = 2; x < 14; x += 3)
        g.box(x, 3, 6, x + 2, 6, 7 + x % 2, std::array<Colour, 3>{Colour{230, 60, 40}, {240, 200, 60}, {90, 170, 60}}[size_t(x % 3)]);
    // Counters and desktops are the same stand with everything above z 5 removed: posts, awning
    // and goods. This must therefore stay the last step.
    if (hasWord(words, "counter") || hasWord(words, "desktop"))
        g.clearBox(0, 0, 6, 16, 10, 16);
    return g;
}

VoxelGrid wagon(const std::string& name, const Words& words)
{
    const bool witch = hasWord(words, "witch");
    VoxelGrid g = newGrid(12, 22, 16, name);
    g.box(0, 2, 3, 12, 20, 5, colours::wood);
    for (int x : {0, 11})
        for (int y : {5, 16}) {
            // 16 steps of about 22.5 degrees draw one wheel. Around a centre at z 3 the radius of
            // 2.5 gives heights from 0 to 5, so the wheel rests on the ground.
            for (int a = 0; a < 16; ++a)
                g.set(x, int(y + 2.5f * std::cos(a * 0.39f)), int(3 + 2.5f * std::sin(a * 0.39f)), colours::darkWood);
        }
    // The cover is a shell one voxel thick following half an ellipse around x 5.5. At x 0 the root
    // gives 0.4, so 2.4 is cut to 2 and the cover is at z 7; at x 5 it is at z 10. A wagon without
    // either word stays open.
    if (witch || hasWord(words, "wagon2"))
        for (int y = 3; y < 19; ++y)
            for (int x = 0; x < 12; ++x) {
                const float dx = x - 5.5f;
                if (dx * dx / 36.0f + 0.0f <= 1.0f)
                    g.set(x, y, 5 + int(6.0f * std::sqrt(std::max(0.0f, 1.0f - dx * dx / 36.0f))), witch ? Colour{70, 40, 90} : colours::cloth);
            }
    g.box(5, 20, 3, 7, 22, 4, colours::wood);
    return g;
}

// Boats, pirate ships and airships share one hull routine, scaled by len and w. Gliders are
// handled at the end, with a grid of their own.
VoxelGrid boat(const std::string& name, const Words& words)
{
    const bool air = hasWord(words, "airship");
    const bool pirate = hasWord(words, "pirate");
    const int len = air ? 40 : pirate ? 36 : 20, w = air ? 14 : pirate ? 12 : 8;
    VoxelGrid g = newGrid(w, len, air ? 30 : pirate ? 26 : 8, name);
    const Colour hull = hasWord(words, "steel") ? colours::steel : colours::wood;
    for (int y = 0; y < len; ++y) {
        // The hull narrows over the last five rows at each end. For the 8 wide boat, t = 0 gives 4
        // * 0.4 = 1.6, cut to a half width of 1, and t = 1 gives the full 4. The minimum of 1
        // keeps the two side walls on separate voxels.
        const float t = std::min(1.0f, std::min(float(y), float(len - 1 - y)) / 5.0f);
        const int half = std::max(1, int(w / 2.0f * (0.4f + 0.6f * t)));
        g.box(w / 2 - half, y, 0, w / 2 + half, y + 1, 1, shade(hull, 0.8f));
        g.box(w / 2 - half, y, 1, w / 2 - half + 1, y + 1, 4, hull);
        g.box(w / 2 + half - 1, y, 1, w / 2 + half, y + 1, 4, hull);
    }
    if (air || pirate) {
        // The airship mast stops at 14 to stay below the balloon, whose lowest point is 23 - 6.5 =
        // 16.5. The pirate mast ends at 25 in a grid 26 high.
        const int mastTop = air ? 14 : 25;
        g.box(w / 2, len / 2, 1, w / 2 + 1, len / 2 + 1, mastTop, colours::darkWood);
        g.box(1, len / 2 + 1, 8, w - 1, len / 2 + 2, mastTop - 2, pirate ? Colour{40, 40, 44} : colours::white);
    }
    // The markers depend on the whole name being airship, not on the word, so other names that
    // hold the word get the balloon without them.
    if (air) {
        g.ellipsoid(w / 2.0f, len / 2.0f, 23, w / 2.0f, len / 2.0f - 2, 6.5f, hasWord(words, "steel") ? Colour{150, 60, 50} : Colour{220, 200, 150});
        // Pure red points mark where ropes and passengers hang from the
        // airship; the catalogue takes them out of its grid.
        if (name == "airship")
            for (int y : {6, len - 7})
                for (int x : {2, w - 3})
                    g.marker(x, y, 4, 0);
    }
    // The hull built so far is dropped and the wing returned instead. Its chord shrinks from 8
    // voxels at x 12 to a single one at x 0, as the front edge moves back by a third and the rear
    // edge forward by a quarter of the distance from the middle.
    if (hasWord(words, "glider")) {
        VoxelGrid h = newGrid(24, 8, 3, name);
        for (int x = 0; x < 24; ++x)
            h.box(x, std::abs(x - 12) / 3, 2, x + 1, 8 - std::abs(x - 12) / 4, 3, x % 4 < 2 ? Colour{220, 60, 50} : colours::white);
        h.box(11, 2, 0, 13, 4, 2, colours::darkWood);
        return h;
    }
    return g;
}

// For pennons the number in the name picks the colour and replaces whatever the earlier words
// chose. The other banners keep the colour from the words.
VoxelGrid banner(const std::string& name, const Words& words)
{
    Colour c = materialOf(name, {170, 40, 40});
    if (hasWord(words, "knight"))
        c = {60, 80, 170};
    if (hasWord(words, "bloodaxe"))
        c = {150, 30, 30};
    const int variant = trailingNumber(words.back(), 1);
    if (hasWord(words, "pennon")) {
        c = std::array<Colour, 5>{Colour{200, 50, 50}, {60, 110, 210}, {240, 200, 60}, {70, 160, 70}, {160, 70, 180}}[size_t(variant - 1) % 5];
        VoxelGrid g = newGrid(16, 1, 6, name);
        g.box(0, 0, 5, 16, 1, 6, colours::darkWood);
        for (int x = 1; x < 16; x += 3)
            for (int z = 1; z < 5; ++z)
                if (std::abs(z - 3) <= 1 + (x % 3))
                    g.set(x, 0, z, c), g.set(x + 1, 0, z, c);
        return g;
    }
    // The wall form leaves out the pole, which is at y 1, and so needs a depth of only one voxel.
    // Names with gate hang the same way.
    const bool wall = hasWord(words, "wall") || hasWord(words, "gate");
    VoxelGrid g = newGrid(8, wall ? 1 : 3, wall ? 14 : 22, name);
    if (!wall)
        g.box(3, 1, 0, 5, 2, 22, colours::darkWood);
    // Everything is measured down from the rail, so both heights share the code. On the 14 high
    // wall banner top is 12 and the two tails at top - 12 land on z 0; a lower grid would cut them
    // off.
    const int top = g.sizeZ() - 2;
    g.box(0, 0, top, 8, 1, top + 2, colours::darkWood);
    g.box(1, 0, top - 11, 7, 1, top, c);
    g.set(1, 0, top - 12, c), g.set(6, 0, top - 12, c);
    g.box(3, 0, top - 7, 5, 1, top - 3, colours::gold);
    return g;
}

// Picks the flame colour first, with undead winning over blue and green, then builds a chandelier,
// candle or lantern, or a torch when none of those words is present.
VoxelGrid lightSource(const std::string& name, const Words& words)
{
    Colour flame = colours::flame;
    if (hasWord(words, "green"))
        flame = {120, 250, 120};
    if (hasWord(words, "blue"))
        flame = {110, 170, 250};
    if (hasWord(words, "undead"))
        flame = {150, 250, 170};
    if (hasWord(words, "chandelier")) {
        VoxelGrid g = newGrid(12, 12, 8, name);
        // 32 steps around the ring leave no holes at this radius. 6 + 5.2 and 6 - 5.2 are cut to
        // 11 and 0, the first and last index of the 12 wide grid. Six flames then stand one layer
        // above it, 60 degrees apart.
        for (int a = 0; a < 32; ++a)
            g.set(int(6 + 5.2f * std::cos(a * 0.196f)), int(6 + 5.2f * std::sin(a * 0.196f)), 3, colours::iron);
        g.box(5, 5, 4, 7, 7, 8, colours::iron);
        for (int a = 0; a < 6; ++a)
            g.set(int(6 + 5 * std::cos(a * 1.047f)), int(6 + 5 * std::sin(a * 1.047f)), 4, flame);
        return g;
    }
    if (hasWord(words, "candle")) {
        VoxelGrid g = newGrid(3, 3, 7, name);
        g.box(1, 1, 0, 2, 2, 5, hasWord(words, "undead") ? Colour{120, 110, 130} : colours::white);
        g.set(1, 1, 5, flame), g.set(1, 1, 6, shade(flame, 1.1f));
        return g;
    }
    if (hasWord(words, "lantern")) {
        VoxelGrid g = newGrid(5, 5, 8, name);
        g.box(0, 0, 0, 5, 5, 1, colours::iron);
        g.box(1, 1, 1, 4, 4, 6, flame);
        for (int x : {0, 4})
            for (int y : {0, 4})
                g.box(x, y, 1, x + 1, y + 1, 6, colours::iron);
        g.box(0, 0, 6, 5, 5, 7, colours::iron);
        g.set(2, 2, 7, colours::iron);
        return g;
    }
    VoxelGrid g = newGrid(3, 3, 10, name); // a torch
    g.box(1, 1, 0, 2, 2, 7, colours::wood);
    g.box(0, 0, 7, 3, 3, 9, flame);
    g.set(1, 1, 9, shade(flame, 1.2f));
    return g;
}

// Makes a stone mound and turns some of its surface voxels into ore. The places come from the
// name, so the same name gives the same deposit on every run.
VoxelGrid deposit(const std::string& name, const Words& words)
{
    Colour ore = materialOf(name, colours::gold);
    if (hasWord(words, "ice"))
        ore = {180, 230, 250};
    VoxelGrid g = newGrid(12, 12, 9, name);
    g.ellipsoid(6, 6, 3, 6, 6, 5.5f, hasWord(words, "sandstone") ? colours::sandstone : colours::stone);
    const uint32_t seed = nameSeed(name);
    // Up to 14 ore voxels: columns outside the mound hold nothing, and two hashes may pick the
    // same column. Starting from i + 1 keeps the first hash from being zero for every name, and
    // unsigned overflow simply wraps.
    for (int i = 0; i < 14; ++i) {
        const uint32_t h = seed * uint32_t(i + 1) * 2654435761u;
        const int x = int(h % 12u), y = int((h >> 8) % 12u);
        // Searching from the top down puts the ore on the surface, where it can be seen, and the
        // break stops the whole column from being recoloured.
        for (int z = 8; z >= 0; --z)
            if (g.filled(x, y, z)) {
                g.set(x, y, z, ore);
                break;
            }
    }
    return g;
}

// The ellipsoid is centred on z 0, so only its upper half falls inside the grid and the pile has a
// flat base.
VoxelGrid pile(const std::string& name, const Words& words)
{
    Colour c = hasWord(words, "bone") ? colours::bone : hasWord(words, "slimewell") ? Colour{110, 200, 90}
                                                                                     : Colour{110, 80, 50};
    VoxelGrid g = newGrid(12, 12, 6, name);
    g.ellipsoid(6, 6, 0, 6, 6, 5.5f, c);
    if (hasWord(words, "molehill"))
        g.clearBox(5, 5, 4, 7, 7, 6);
    if (hasWord(words, "bone"))
        for (int i = 1; i < 11; i += 3)
            g.box(i, 5, 3, i + 3, 6, 4, shade(c, 0.85f));
    if (hasWord(words, "slimewell"))
        g.cylinderZ(6, 6, 3, 6, 2.5f, {150, 240, 110});
    return g;
}

// Flat pictures that float over heads: emotes, signs, markers.
VoxelGrid emote(const std::string& name, const Words& words)
{
    // The first word with a picture wins, because a found index stops further lookups. The tests
    // below may still replace it, and 16 is used when nothing has matched.
    int index = -1;
    for (const std::string& w : words)
        if (index < 0)
            index = glyphOf(w);
    Colour ink{250, 230, 80};
    if (hasWord(words, "angry") || hasWord(words, "heart"))
        ink = {230, 50, 50}, index = hasWord(words, "heart") ? 12 : 0;
    if (hasWord(words, "sweat"))
        ink = {110, 180, 250}, index = 13;
    if (hasWord(words, "idea"))
        index = 4;
    if (index < 0)
        index = 16;
    // These three are drawn by hand on a 9 by 9 grid, so the picture index found above plays no
    // part in them.
    if (hasWord(words, "zzz") || hasWord(words, "stars") || hasWord(words, "plaster")) {
        VoxelGrid g = newGrid(9, 2, 9, name);
        if (hasWord(words, "plaster"))
            g.box(0, 0, 3, 9, 2, 6, {240, 210, 170}), g.box(3, 0, 0, 6, 2, 9, {240, 210, 170});
        else
            for (int i = 0; i < 9; ++i)
                g.set(i, 0, hasWord(words, "zzz") ? (i < 3 || i > 5 ? 8 : 8 - i) : 4, ink),
                    g.set(4, 0, i, hasWord(words, "stars") ? ink : Colour{250, 250, 250});
        return g;
    }
    VoxelGrid g = newGrid(11, 2, 11, name);
    // The picture is drawn twice, a darker copy at y 0 behind the bright one at y 1, which gives
    // the flat symbol some depth.
    glyph(g, index, 0, 0, 0, shade(ink, 0.8f));
    glyph(g, index, 0, 1, 0, ink);
    return g;
}

// Uses the same first match search as emote(), but swimming overrides whatever was found, and a
// name without any known picture falls back to number 2.
VoxelGrid sign(const std::string& name, const Words& words)
{
    int index = -1;
    for (const std::string& w : words)
        if (index < 0)
            index = glyphOf(w);
    VoxelGrid g = newGrid(14, 3, 18, name);
    signBoard(g, colours::wood, colours::lightWood);
    if (hasWord(words, "swimming"))
        index = 10;
    glyph(g, index < 0 ? 2 : index, 2, 2, 7, {60, 40, 30});
    return g;
}

// The stomp plate floats at z 3 to 5, leaving two empty layers above the base. Otherwise 16 spikes
// stand at 1, 4, 7 and 10 in both directions.
VoxelGrid trap(const std::string& name, const Words& words)
{
    VoxelGrid g = newGrid(12, 12, hasWord(words, "stomp") ? 6 : 4, name);
    g.box(0, 0, 0, 12, 12, 1, colours::darkStone);
    if (hasWord(words, "stomp"))
        g.box(1, 1, 3, 11, 11, 6, colours::iron);
    else
        for (int x = 1; x < 12; x += 3)
            for (int y = 1; y < 12; y += 3)
                g.box(x, y, 1, x + 1, y + 1, 4, colours::steel);
    return g;
}

// Base and handle are separate models, and the base word decides which one is made.
VoxelGrid lever(const std::string& name, const Words& words)
{
    if (hasWord(words, "base")) {
        VoxelGrid g = newGrid(6, 6, 3, name);
        g.box(0, 0, 0, 6, 6, 3, hasWord(words, "locked") ? colours::gold : colours::stone);
        g.box(2, 2, 2, 4, 4, 3, colours::darkStone);
        return g;
    }
    VoxelGrid g = newGrid(3, 3, 10, name);
    g.box(1, 1, 0, 2, 2, 8, colours::iron);
    g.box(0, 0, 8, 3, 3, 10, {200, 50, 40});
    return g;
}

// A vase with flowers gets its colour from the variant and four more layers of height for the
// blooms; a plain one takes its colour from the name.
VoxelGrid vase(const std::string& name, const Words& words)
{
    const bool flowers = hasWord(words, "flower");
    const int variant = trailingNumber(words.back(), 1);
    const Colour c = flowers ? std::array<Colour, 3>{Colour{60, 110, 200}, {200, 190, 170}, {170, 80, 50}}[size_t(variant) % 3]
                             : colourOfName(name, {190, 110, 70});
    VoxelGrid g = newGrid(8, 8, flowers ? 14 : 10, name);
    // Stacked discs follow a sine curve: the radius is about 2.3 at the foot, 3.7 near z 3 and 1.5
    // at the neck. The dark core of radius 1.2 still fits inside that neck and shows as the mouth.
    for (int z = 0; z < 9; ++z)
        g.cylinderZ(4, 4, z, z + 1, 1.5f + 2.2f * std::sin(0.35f * float(z + 1)), c);
    g.cylinderZ(4, 4, 1, 9, 1.2f, shade(c, 0.5f));
    // Multiplying i by 3 and by 2 modulo 5 gives the five stems five different x and y values, so
    // none share a place. For variant 1, x runs 3, 6, 4, 2, 5. The highest bloom is at z 13, the
    // top layer of the grid.
    if (flowers)
        for (int i = 0; i < 5; ++i) {
            const int x = 2 + (i * 3 + variant) % 5, y = 2 + (i * 2 + variant) % 5;
            g.box(x, y, 9, x + 1, y + 1, 11 + i % 3, colours::leaf);
            g.set(x, y, 11 + i % 3, std::array<Colour, 4>{Colour{240, 80, 90}, {250, 220, 70}, {240, 240, 240}, {170, 90, 230}}[size_t(i + variant) % 4]);
        }
    return g;
}

// The table sends the word box here, and a box without flowers is built as a chest from the same
// name and words.
VoxelGrid flowerBox(const std::string& name, const Words& words)
{
    if (!hasWord(words, "flower"))
        return chest(name, words);
    const int variant = trailingNumber(words.back(), 1);
    VoxelGrid g = newGrid(12, 4, 6, name);
    g.box(0, 0, 0, 12, 4, 3, colours::wood);
    g.box(1, 1, 2, 11, 3, 3, {90, 60, 40});
    for (int x = 1; x < 11; x += 2) {
        g.box(x, 1 + x % 2, 3, x + 1, 2 + x % 2, 5, colours::leaf);
        // Plants are two voxels apart, so the colour index also moves by two and neighbours
        // differ: variant 1 starts with colours 2, 1, 0 and then repeats.
        g.set(x, 1 + x % 2, 5, std::array<Colour, 3>{Colour{240, 80, 90}, {250, 220, 70}, {240, 240, 240}}[size_t(x + variant) % 3]);
    }
    return g;
}

// Six overlapping ellipsoids whose places and sizes are read from different bits of one hash per
// puff. The seed comes from the name, so a cloud keeps its shape between runs.
VoxelGrid cloud(const std::string& name, const Words& words)
{
    const bool dark = hasWord(words, "dark");
    VoxelGrid g = newGrid(32, 20, 10, name, 5);
    const uint32_t seed = nameSeed(name);
    const Colour c = dark ? Colour{90, 86, 100} : Colour{246, 248, 252};
    for (int i = 0; i < 6; ++i) {
        const uint32_t h = seed * uint32_t(i + 7) * 2654435761u;
        // Centres lie at y 5 to 14, so with a radius of 5 the puffs stay between 0 and 19 in the
        // 20 deep grid.
        g.ellipsoid(6.0f + float(h % 20u), 5.0f + float((h >> 8) % 10u), 4.0f, 6.0f + float((h >> 16) % 3u),
                    5.0f, 3.5f + float((h >> 20) % 2u), c);
    }
    return g;
}

VoxelGrid portal(const std::string& name, const Words& words)
{
    const Colour frame = hasWord(words, "demon") ? Colour{90, 30, 30} : colours::stone;
    const Colour glow = hasWord(words, "demon") ? Colour{250, 80, 40} : hasWord(words, "light") ? Colour{250, 240, 170}
                                                                                                : Colour{120, 200, 250};
    VoxelGrid g = newGrid(14, 4, 18, name);
    for (int z = 0; z < 18; ++z)
        for (int x = 0; x < 14; ++x) {
            // The half voxel measures from voxel centres, which keeps the ellipse symmetrical.
            // Both axes are scaled to 1: at mid height x 1 gives about 0.62 and is frame, while x
            // 2 gives about 0.42 and is glow, so the frame is two voxels wide at the sides.
            const float dx = (x + 0.5f - 7.0f) / 7.0f, dz = (z + 0.5f - 9.0f) / 9.0f;
            const float d = dx * dx + dz * dz;
            if (d <= 1.0f)
                g.box(x, 1, z, x + 1, 3, z + 1, d > 0.6f ? frame : glow);
        }
    // The feature word keeps none of the portal: the grid is emptied and only a smaller glowing
    // body is put in its place.
    if (hasWord(words, "feature"))
        g.clearBox(0, 0, 0, 14, 4, 18), g.ellipsoid(7, 2, 9, 4, 1, 6, glow);
    return g;
}

VoxelGrid manaMachine(const std::string& name, const Words& words)
{
    VoxelGrid g = newGrid(10, 10, 16, name);
    g.box(1, 1, 0, 9, 9, 4, colours::iron);
    g.cylinderZ(5, 5, 4, 14, 2.5f, {80, 120, 250});
    g.box(2, 2, 14, 8, 8, 16, colours::iron);
    // The cube has its own small grid, and the machine built above is dropped.
    if (hasWord(words, "cube") || hasWord(words, "manacube")) {
        VoxelGrid c = newGrid(6, 6, 6, name);
        c.box(0, 0, 0, 6, 6, 6, {80, 120, 250});
        c.box(1, 1, 1, 5, 5, 5, {140, 180, 250});
        // One square tunnel along each axis leaves only the twelve edges of the cube.
        c.clearBox(1, 1, 0, 5, 5, 6), c.clearBox(0, 1, 1, 6, 5, 5), c.clearBox(1, 0, 1, 5, 6, 5);
        return c;
    }
    if (hasWord(words, "pump"))
        g.box(8, 4, 6, 10, 6, 8, colours::steel);
    return g;
}


// The number in the name sets the length, 14 for variant 1 and 16 for variant 2, and variant 2
// also gets a yellow filling in place of water. The filling stops two voxels below the rim.
VoxelGrid trough(const std::string& name, const Words& words)
{
    const int variant = trailingNumber(words.back(), 1);
    VoxelGrid g = newGrid(6, 12 + 2 * variant, 5, name);
    g.box(0, 0, 0, 6, g.sizeY(), 5, colours::wood);
    g.clearBox(1, 1, 1, 5, g.sizeY() - 1, 5);
    g.box(1, 1, 1, 5, g.sizeY() - 1, 3, variant == 2 ? Colour{200, 170, 90} : colours::water);
    return g;
}

// Links one word to its maker. A maker can be listed under several words and looks at the full
// word list again to choose the exact shape.
struct ObjectRecipe {
    // Compared by content with a whole word of the name or with its stem, not with a part of the
    // name.
    const char* word;
    Maker make;
};

// The first word of the table that a name holds picks the recipe.
constexpr ObjectRecipe objectRecipes[] = {
    {"banner", banner},       {"pennon", banner},       {"airship", boat},         {"boat", boat},
    {"glider", boat},
    {"cloud02", cloud},       {"cloud", cloud},         {"portal", portal},        {"shrine", portal},
    {"cage", cage},           {"cage2", cage},          {"cage3", cage},           {"cage4", cage},
    {"chest", chest},         {"door", door},           {"hatch", door},           {"window", window},
    {"gate", gate},           {"barrier", gate},        {"grid", gate},            {"obstacle", gate},
    {"spiderweb", gate},      {"table", table},         {"stool", table},          {"bench", table},
    {"sawbench", workshop},   {"workbench", workshop},  {"customization", workshop}, {"bed", bed},
    {"bedtable", bed},        {"cupboard", cupboard},   {"shelf", cupboard},       {"barrel", barrel},
    {"crate", crate},         {"sack", crate},          {"light", lamp},
    {"fence", fence},         {"statue", statue},       {"goddess2", statue},      {"goddess", statue},
    {"idol", statue},         {"runestone", stoneSlab}, {"tablet", stoneSlab},     {"grave", stoneSlab},
    {"tombstone", stoneSlab}, {"pedestal", pedestal},   {"socket", pedestal},      {"campfire", fire},
    {"brazier", fire},        {"cauldron", cauldron},   {"anvil", workshop},       {"furnace", workshop},
    {"spinningwheel", workshop}, {"loom", workshop},    {"tent", tent},            {"umbrella", tent},
    {"towel", tent},          {"mat", tent},            {"shelter", tent},         {"market", marketStand},
    {"counter", marketStand}, {"desktop", marketStand}, {"wagon1", wagon},         {"wagon2", wagon},
    {"wagon", wagon},         {"torch", lightSource},
    {"lantern", lightSource}, {"lantern02", lightSource}, {"candle", lightSource}, {"chandelier", lightSource},
    {"deposit", deposit},     {"pile", pile},           {"molehill", pile},        {"slimewell", pile},
    {"emote", emote},         {"angry", emote},         {"angry2", emote},         {"zzz", emote},
    {"stars", emote},         {"plaster", emote},       {"heart", emote},          {"sign", sign},
    {"trap", trap},           {"lever", lever},         {"vase", vase},            {"box", flowerBox},
    {"pump", manaMachine},    {"inductor", manaMachine}, {"generator", manaMachine},
    {"manacube", manaMachine}, {"trough", trough},
};

} // namespace

// Returns an empty optional when no word of the name is in the table, which also covers a name
// without words.
std::optional<VoxelGrid> makeWorldObject(const std::string& name)
{
    const Words words = wordsOf(name);
    // The table is the outer loop, so its order decides and not the order of words in the name. A
    // name with both banner and gate becomes a banner, because banner is listed first; moving an
    // entry can change which model such names get.
    for (const ObjectRecipe& recipe : objectRecipes)
        for (const std::string& w : words)
            if (w == recipe.word || stem(w) == recipe.word)
                return recipe.make(name, words);
    return std::nullopt;
}

} // namespace model_pack
