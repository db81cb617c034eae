/*
 * Builds voxel models of items from nothing but their names. makeItem splits a name into words and
 * walks a table in order; the first row whose word occurs among them passes the name and the word
 * list to its maker function. The maker tests the words again to choose a shape, sizes a grid for
 * it and paints solids into it. Later solids replace earlier ones where they overlap, so the order
 * of the drawing calls is part of the shape. Makers read words.back() without a check, which holds
 * because a maker is reached only with at least one word.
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

// The tests run from top to bottom and the first hit wins, so a name with both "life" and "mana"
// comes out red. A name with none of these words takes its colour from colourOfName, which is also
// handed an orange.
Colour liquidOf(const std::string& name, const Words& words)
{
    if (hasWord(words, "life") || hasWord(words, "attack"))
        return {220, 40, 50};
    if (hasWord(words, "mana") || hasWord(words, "armor"))
        return {60, 100, 240};
    if (hasWord(words, "stamina") || hasWord(words, "cactus"))
        return {90, 200, 70};
    if (hasWord(words, "resistance"))
        return {170, 80, 220};
    if (hasWord(words, "hot") || hasWord(words, "chocolate"))
        return {110, 66, 40};
    if (hasWord(words, "smoothie") || hasWord(words, "antivenom"))
        return {110, 200, 80};
    if (hasWord(words, "mineral") || hasWord(words, "spring") || hasWord(words, "water"))
        return {150, 200, 246};
    return colourOfName(name, {240, 150, 60});
}

// Sizes and positions here run x, y, z with z pointing up. A box goes from its lower corner to an
// upper corner that is itself left out, so z 5 to 6 is a single layer; the other makers count the
// same way.
VoxelGrid bottle(const std::string& name, const Words& words)
{
    // The clamp keeps both the height and the row of dots below within the grid, whatever number
    // the name ends in. A 0 is treated as 1 and a 9 as 5.
    const int tier = std::clamp(trailingNumber(words.back(), 1), 1, 5);
    const Colour liquid = liquidOf(name, words);
    const Colour glass{200, 230, 240};
    // Integer division makes the height grow at every second tier: 8 for tier 1, 9 for tiers 2 and
    // 3, 10 for tiers 4 and 5.
    VoxelGrid g = newGrid(6, 6, 8 + tier / 2, name);
    const int h = g.sizeZ();
    g.ellipsoid(3, 3, 2.8f, 3, 3, 2.8f, liquid);
    g.box(1, 1, 5, 5, 5, 6, glass);
    // Only the neck takes up the extra height, since it ends at h - 1 while the body and collar
    // stay put. At tier 5 it fills z 5 to 8 and the stopper takes z 9, the last layer.
    g.box(2, 2, 5, 4, 4, h - 1, glass);
    g.box(2, 2, h - 1, 4, 4, h, colours::wood);
    // The tier is shown as tier - 1 light dots on the y 5 side. Tier 1 has none and tier 5 has
    // four, at x 1 to 4, which is as many as fit between the corners of a grid 6 wide.
    for (int k = 1; k < tier; ++k)
        g.set(k, 5, 3, shade(liquid, 1.3f));
    return g;
}

// Draws a solid cylinder first and then replaces its core with liquid, so the wall and the floor
// are simply what the loops leave untouched. Soup gets a wide, low grid and other drinks a narrow,
// tall one.
VoxelGrid cup(const std::string& name, const Words& words)
{
    const Colour liquid = liquidOf(name, words);
    const bool soup = hasWord(words, "soup");
    VoxelGrid g = newGrid(soup ? 8 : 6, soup ? 8 : 6, soup ? 4 : 7, name);
    const float c = g.sizeX() / 2.0f;
    g.cylinderZ(c, c, 0, g.sizeZ(), c, soup ? Colour{150, 100, 60} : Colour{210, 230, 240});
    // Starting at z 1 keeps the bottom layer as the floor. The liquid goes right up to the top
    // layer, where it is a little lighter so that the surface stands out.
    for (int z = 1; z < g.sizeZ(); ++z)
        for (int y = 1; y < g.sizeY() - 1; ++y)
            for (int x = 1; x < g.sizeX() - 1; ++x) {
                // Adding 0.5 measures from the middle of the voxel, which keeps the round core
                // symmetric. In the 6 wide cup c is 3 and the core radius 2: offsets 1.5 and 0.5
                // give 2.5, within 4, so that voxel is liquid, while 1.5 and 1.5 give 4.5 and stay
                // wall.
                const float dx = x + 0.5f - c, dy = y + 0.5f - c;
                if (dx * dx + dy * dy <= (c - 1) * (c - 1))
                    g.set(x, y, z, z < g.sizeZ() - 1 ? liquid : shade(liquid, 1.1f));
            }
    if (hasWord(words, "cocktail") || hasWord(words, "lemonade"))
        g.set(1, 1, g.sizeZ() - 1, colours::leaf), g.set(0, 0, g.sizeZ() - 1, {250, 230, 80});
    return g;
}

// Four shapes share this maker: cupcake, donut, flat pastry or bar, and the layered cake at the
// end. The layered cake is also what table words without a test here, such as "bread" or "cereal",
// turn into.
VoxelGrid cake(const std::string& name, const Words& words)
{
    const Colour dough = hasWord(words, "chocolate") ? Colour{110, 66, 40} : Colour{230, 190, 130};
    Colour top = colourOfName(name, {250, 240, 240});
    if (hasWord(words, "cupcake") || hasWord(words, "muffin")) {
        VoxelGrid g = newGrid(6, 6, 7, name);
        g.cylinderZ(3, 3, 0, 3, 2.5f, dough);
        g.ellipsoid(3, 3, 4, 3, 3, 2.5f, hasWord(words, "vanilla") ? Colour{250, 240, 220} : top);
        g.set(3, 3, 6, {220, 40, 50});
        return g;
    }
    if (hasWord(words, "donut")) {
        VoxelGrid g = newGrid(8, 8, 3, name);
        g.cylinderZ(4, 4, 0, 3, 4, {220, 170, 110});
        g.cylinderZ(4, 4, 2, 3, 4, top);
        // The hole has to be cut after both cylinders, or the icing would close it again. It is 2
        // by 2 voxels through all 3 layers, centred in the 8 wide grid.
        g.clearBox(3, 3, 0, 5, 5, 3);
        return g;
    }
    // These share one low disc, and the tests further down only add to it. Pancakes make it 4
    // layers high instead of 2, and a bar swaps it for a 4 by 8 block whose first three voxels
    // along y are covered by a red wrapper.
    if (hasWord(words, "waffle") || hasWord(words, "pancakes") || hasWord(words, "cookie") || hasWord(words, "biscuit") ||
        hasWord(words, "tart") || hasWord(words, "tartlet") || hasWord(words, "croissant") || hasWord(words, "bar")) {
        const bool stack = hasWord(words, "pancakes");
        const bool bar = hasWord(words, "bar");
        VoxelGrid g = newGrid(bar ? 4 : 7, bar ? 8 : 7, stack ? 4 : 2, name);
        const Colour c = bar ? colourOfName(name, {110, 66, 40}) : dough;
        if (bar)
            g.box(0, 0, 0, 4, 8, 2, c), g.box(0, 0, 0, 4, 3, 2, {200, 60, 60});
        else
            g.cylinderZ(3.5f, 3.5f, 0, g.sizeZ(), 3.5f, c);
        // The ridges lie at x 0, 2, 4 and 6 in the upper layer only. The fixed 7 matches the grid
        // width, because waffles use the 7 by 7 size unless the name also holds "bar".
        if (hasWord(words, "waffle"))
            for (int x = 0; x < 7; x += 2)
                g.box(x, 0, 1, x + 1, 7, 2, shade(c, 0.8f));
        if (hasWord(words, "cookie"))
            for (int i = 0; i < 4; ++i)
                g.set(1 + i * 3 % 5, 1 + i * 2 % 5, 1, colourOfName(name, {70, 40, 24}));
        if (hasWord(words, "tart") || hasWord(words, "tartlet") || stack)
            g.cylinderZ(3.5f, 3.5f, g.sizeZ() - 1, g.sizeZ(), 2.5f, top);
        return g;
    }
    VoxelGrid g = newGrid(8, 8, 6, name);
    g.cylinderZ(4, 4, 0, 4, 4, dough);
    g.cylinderZ(4, 4, 4, 5, 4, top);
    // The filling is painted over the dough that is already there, so it shows as a band round the
    // side at z 1 and on the two faces opened by the cut below.
    g.cylinderZ(4, 4, 1, 2, 4, top);
    g.set(4, 4, 5, {220, 40, 50});
    g.clearBox(4, 4, 0, 8, 8, 6); // a slice taken out
    return g;
}

VoxelGrid sweet(const std::string& name, const Words& words)
{
    const Colour c = colourOfName(name, {240, 110, 170});
    // "apple" belongs here for candied apples: the "candied" row stands before the "apple" row in
    // the table, so such a name arrives in this maker, while a plain apple goes to fruit.
    if (hasWord(words, "lollipop") || hasWord(words, "lolly") || hasWord(words, "apple") ) {
        VoxelGrid g = newGrid(6, 2, 11, name);
        g.box(2, 0, 0, 3, 1, 5, colours::white);
        g.cylinderY(2.5f, 7.5f, 0, 2, 2.8f, c);
        g.set(2, 1, 8, colours::white), g.set(1, 1, 7, colours::white);
        return g;
    }
    if (hasWord(words, "softice") || hasWord(words, "icecream") || hasWord(words, "ice") || hasWord(words, "split")) {
        VoxelGrid g = newGrid(6, 6, 10, name);
        // The cone is a pile of one-layer discs that widen upwards, from radius 0.6 at z 0 to 2.6
        // at z 4. The scoop starts at z 4 as well, so the two overlap and leave no gap.
        for (int z = 0; z < 5; ++z)
            g.cylinderZ(3, 3, z, z + 1, 0.6f + z * 0.5f, {220, 170, 100});
        g.ellipsoid(3, 3, 6.5f, 2.8f, 2.8f, 2.5f, c);
        g.set(3, 3, 9, {200, 40, 40});
        return g;
    }
    // "cotton" has no row of its own. A name like cotton candy gets here through "candy" and
    // shares the popcorn shape in other colours.
    if (hasWord(words, "popcorn") || hasWord(words, "cotton")) {
        VoxelGrid g = newGrid(6, 6, 9, name);
        g.box(1, 1, 0, 5, 5, 5, hasWord(words, "popcorn") ? Colour{220, 50, 50} : colours::white);
        g.ellipsoid(3, 3, 6, 3, 3, 2.6f, hasWord(words, "popcorn") ? Colour{250, 240, 200} : Colour{250, 180, 210});
        return g;
    }
    VoxelGrid g = newGrid(6, 4, 4, name);
    g.ellipsoid(3, 2, 2, 2.5f, 2, 2, c);
    g.box(0, 1, 1, 1, 3, 3, shade(c, 1.2f)), g.box(5, 1, 1, 6, 3, 3, shade(c, 1.2f));
    return g;
}

// The order of the tests decides for names with several fruit words. The round fruit with stalk
// and leaf at the end serves table words that have no branch here, such as "lemon" and "melon".
VoxelGrid fruit(const std::string& name, const Words& words)
{
    Colour c = colourOfName(name, {200, 60, 50});
    // The number at the end of the last word picks one of four colours: 1 gives index 0, 4 gives
    // index 3 and 5 wraps to 0. A 0 becomes -1, which as an unsigned value modulo 4 is 3, so the
    // index stays in range. The first entry spells out Colour because a bare brace there would be
    // read as opening the array inside std::array, and the list would not compile.
    if (hasWord(words, "fruit"))
        c = std::array<Colour, 4>{Colour{220, 50, 40}, {250, 200, 40}, {140, 60, 160}, {120, 200, 70}}[size_t(trailingNumber(words.back(), 1) - 1) % 4];
    if (hasWord(words, "banana")) {
        // The curve comes from lifting each slice along y by half its distance from y 5. The lift
        // is 2 at y 0, falls to 0 at y 4 to 6 and is back at 2 at y 9. Slices are 2 high, so the
        // highest voxel is at z 3 and fits the height of 5.
        VoxelGrid g = newGrid(3, 10, 5, name);
        for (int y = 0; y < 10; ++y)
            g.box(0, y, std::abs(y - 5) / 2, 3, y + 1, std::abs(y - 5) / 2 + 2, c);
        g.set(1, 0, 3, {110, 80, 40});
        return g;
    }
    if (hasWord(words, "carrot") || hasWord(words, "pineapple")) {
        const bool pine = hasWord(words, "pineapple") && !hasWord(words, "slice");
        VoxelGrid g = newGrid(5, 5, 11, name);
        // A carrot stands on its tip: its radius grows from 0.5 at z 0 to about 2.46 at z 7. A
        // whole pineapple keeps the full 2.5 all the way up. Both stop at z 8, where the leaves
        // begin.
        for (int z = 0; z < 8; ++z)
            g.cylinderZ(2.5f, 2.5f, z, z + 1, pine ? 2.5f : 0.5f + z * 0.28f, pine ? Colour{220, 170, 60} : c);
        g.box(2, 2, 8, 3, 3, 11, colours::leaf), g.box(1, 2, 9, 4, 3, 10, colours::leaf);
        return g;
    }
    if (hasWord(words, "slice") || hasWord(words, "ring")) {
        VoxelGrid g = newGrid(7, 7, 2, name);
        // The first disc is the rind through both layers. The second covers only the upper layer
        // with a smaller radius, so the pale flesh shows from above with a rim of rind around it.
        g.cylinderZ(3.5f, 3.5f, 0, 2, 3.5f, shade(c, 0.9f));
        g.cylinderZ(3.5f, 3.5f, 1, 2, 2.5f, blend(c, colours::white, 0.5f));
        if (hasWord(words, "ring"))
            g.clearBox(3, 3, 0, 4, 4, 2);
        return g;
    }
    if (hasWord(words, "nut") || hasWord(words, "peanut") || hasWord(words, "bean") || hasWord(words, "cocoa")) {
        VoxelGrid g = newGrid(4, 5, 4, name);
        g.ellipsoid(2, 2.5f, 2, 2, 2.5f, 2, c);
        return g;
    }
    if (hasWord(words, "kale") || hasWord(words, "salad")) {
        VoxelGrid g = newGrid(7, 7, 6, name);
        g.ellipsoid(3.5f, 3.5f, 3, 3.5f, 3.5f, 3, {80, 170, 60});
        g.ellipsoid(3.5f, 3.5f, 4, 2, 2, 2, {150, 210, 110});
        return g;
    }
    VoxelGrid g = newGrid(6, 6, 7, name);
    g.ellipsoid(3, 3, 3, 3, 3, 3, c);
    g.box(3, 3, 6, 4, 4, 7, {110, 80, 40});
    g.set(2, 3, 6, colours::leaf);
    return g;
}

// Handles a basket of fruit, pieces on a spit and, for other names, a white bowl whose contents
// take the colour found in the name.
VoxelGrid bowl(const std::string& name, const Words& words)
{
    const Colour food = colourOfName(name, {120, 190, 80});
    if (hasWord(words, "basket")) {
        VoxelGrid g = newGrid(8, 8, 7, name);
        g.box(0, 0, 0, 8, 8, 4, {190, 140, 80});
        g.clearBox(1, 1, 1, 7, 7, 4);
        // Five balls are laid out in rows of three: i % 3 gives x 2, 4 or 6, and i / 3 gives y 2
        // for the first three and y 5 for the last two. They sit at the height of the rim, so
        // about half of each shows above it.
        for (int i = 0; i < 5; ++i)
            g.ellipsoid(2.0f + i % 3 * 2, 2.0f + i / 3 * 3, 4, 1.3f, 1.3f, 1.3f,
                        std::array<Colour, 3>{Colour{220, 50, 40}, {250, 200, 40}, {140, 60, 160}}[size_t(i) % 3]);
        g.box(0, 3, 4, 1, 5, 7, {190, 140, 80}), g.box(7, 3, 4, 8, 5, 7, {190, 140, 80}), g.box(0, 3, 6, 8, 5, 7, {190, 140, 80});
        return g;
    }
    if (hasWord(words, "spit")) {
        VoxelGrid g = newGrid(3, 3, 12, name);
        g.box(1, 1, 0, 2, 2, 12, colours::lightWood);
        // Pieces 2 high start at z 3, 6 and 9, which leaves one layer of bare stick between
        // neighbours. The last ends at z 10, so the tip of the stick stays free.
        for (int z = 3; z < 11; z += 3)
            g.box(0, 0, z, 3, 3, z + 2, {180, 130, 100});
        return g;
    }
    VoxelGrid g = newGrid(8, 8, 4, name);
    g.ellipsoid(4, 4, 3, 4, 4, 3, colours::white);
    // Cutting the ellipsoid at its centre height leaves the lower half as the bowl. This must come
    // before the food, because the mound drawn last lies in the very layer that is emptied here.
    g.clearBox(0, 0, 3, 8, 8, 4);
    g.cylinderZ(4, 4, 2, 3, 3, food);
    g.cylinderZ(4, 4, 3, 4, 2, shade(food, 1.15f));
    return g;
}

// All parts hang on two values: size, which is 0, 1 or 2, and the height h, which is 9, 11 or 13.
// The ring is placed down from h and the teeth up from 0, so a larger key gets a longer shaft but
// the same ring.
VoxelGrid key(const std::string& name, const Words& words)
{
    Colour c = colourOfName(name, colours::iron);
    if (hasWord(words, "adorned") || hasWord(words, "delicate"))
        c = colours::gold;
    const int size = hasWord(words, "massive") ? 2 : hasWord(words, "tiny") || hasWord(words, "small") ? 0 : 1;
    VoxelGrid g = newGrid(5 + size, 1, 9 + 2 * size, name);
    const int h = g.sizeZ();
    // Sixteen steps of 0.39 add up to 6.24, just under a full turn. Truncation puts x between 0
    // and 4 and z between h - 6 and h - 1. The lowest point falls at x 2, z h - 6, which is also
    // the top voxel of the shaft, so ring and shaft join.
    for (int a = 0; a < 16; ++a)
        g.set(int(2.5f + 2.2f * std::cos(a * 0.39f)), 0, int(h - 3 + 2.2f * std::sin(a * 0.39f)), c);
    g.box(2, 0, 0, 3, 1, h - 5, c);
    // The lower tooth is 1 + size voxels long and so reaches the last column of the grid, which is
    // 5 + size wide. The upper tooth stays one voxel long at any size.
    g.box(3, 0, 0, 4 + size, 1, 1, c);
    g.box(3, 0, 2, 4, 1, 3, c);
    if (hasWord(words, "skull"))
        g.set(2, 0, h - 3, colours::black);
    if (hasWord(words, "twisted"))
        for (int z = 1; z < h - 5; z += 2)
            g.set(1, 0, z, c);
    return g;
}

// The darker full disc is left showing only as a rim once the smaller disc covers its middle. The
// parts run through both y layers, so the two sides of the coin look alike.
VoxelGrid coin(const std::string& name, const Words&)
{
    const Colour c = colourOfName(name, colours::gold);
    VoxelGrid g = newGrid(7, 2, 7, name, 0);
    g.cylinderY(3.5f, 3.5f, 0, 2, 3.5f, shade(c, 0.85f));
    g.cylinderY(3.5f, 3.5f, 0, 2, 2.5f, c);
    g.box(3, 0, 2, 4, 2, 5, shade(c, 1.15f));
    return g;
}

// Also called by treasure for vases and by unitCube for names other than plain "cube", so a change
// to the cube branch changes those items too.
VoxelGrid gem(const std::string& name, const Words& words)
{
    Colour c = colourOfName(name, {150, 200, 250});
    if (hasWord(words, "rare") || hasWord(words, "magic"))
        c = std::array<Colour, 4>{Colour{90, 200, 240}, {220, 60, 120}, {120, 230, 110}, {200, 120, 250}}[size_t(trailingNumber(words.back(), 1) - 1) % 4];
    if (hasWord(words, "cube")) {
        VoxelGrid g = newGrid(5, 5, 5, name);
        g.box(0, 0, 0, 5, 5, 5, c);
        g.box(1, 1, 4, 4, 4, 5, shade(c, 1.2f));
        return g;
    }
    if (hasWord(words, "nugget") || hasWord(words, "sandstone") || hasWord(words, "meteorite") || hasWord(words, "void")) {
        VoxelGrid g = newGrid(5, 5, 4, name, 8);
        g.ellipsoid(2.5f, 2.5f, 1.5f, 2.5f, 2.2f, 2.0f, hasWord(words, "meteorite") ? Colour{70, 60, 60}
                                                          : hasWord(words, "void")   ? Colour{40, 20, 60}
                                                                                     : c);
        if (hasWord(words, "meteorite") || hasWord(words, "void"))
            g.set(1, 2, 3, hasWord(words, "void") ? Colour{170, 80, 250} : colours::fire);
        return g;
    }
    VoxelGrid g = newGrid(5, 5, 8, name);
    // Two cones meet in the middle: the radius climbs from 0.8 at z 0 to 2.3 at z 3, repeats 2.3
    // at z 4 and falls back to 0.8 at z 7. Layers 0, 3 and 6 are lighter, which reads as facets.
    for (int z = 0; z < 8; ++z)
        g.cylinderZ(2.5f, 2.5f, z, z + 1, z < 4 ? 0.8f + z * 0.5f : 2.3f - (z - 4) * 0.5f, z % 3 ? c : shade(c, 1.2f));
    return g;
}

VoxelGrid book(const std::string& name, const Words& words)
{
    if (hasWord(words, "scroll") || hasWord(words, "letter") || hasWord(words, "note") || hasWord(words, "formula")) {
        const bool scroll = hasWord(words, "scroll") || hasWord(words, "formula");
        VoxelGrid g = newGrid(scroll ? 8 : 6, scroll ? 3 : 1, scroll ? 3 : 8, name);
        if (scroll) {
            g.box(0, 0, 0, 8, 3, 3, {236, 220, 180});
            g.box(3, 0, 0, 5, 3, 3, hasWord(words, "formula") ? Colour{60, 120, 200} : Colour{180, 40, 40});
        } else {
            g.box(0, 0, 0, 6, 1, 8, {240, 236, 220});
            // The lines of writing get uneven lengths from z % 3. At z 1, 3 and 5 the right end is
            // x 4, 5 and 3, so they are 3, 4 and 2 voxels long.
            for (int z = 1; z < 7; z += 2)
                g.box(1, 0, z, 5 - z % 3, 1, z + 1, {80, 80, 90});
        }
        return g;
    }
    // Unlike the other colour tables, this one takes the number without subtracting 1, so 1 picks
    // the second colour and 4 wraps round to the first.
    const Colour cover = hasWord(words, "spell") ? Colour{60, 60, 170} : hasWord(words, "magically") ? Colour{120, 40, 140}
                                                 : colourOfName(name, std::array<Colour, 4>{Colour{150, 40, 40}, {40, 90, 150}, {50, 120, 60}, {110, 70, 40}}[size_t(trailingNumber(words.back(), 1)) % 4]);
    VoxelGrid g = newGrid(7, 3, 9, name);
    g.box(0, 0, 0, 7, 3, 9, cover);
    // The pages replace the cover colour at y 0 and 1 and leave y 2 as the cover, along with the
    // rows at z 0 and z 8. The spine comes afterwards and restores the column at x 0 in a darker
    // shade.
    g.box(1, 0, 1, 7, 2, 8, {240, 236, 220});
    g.box(0, 0, 0, 1, 3, 9, shade(cover, 0.7f));
    g.set(4, 2, 5, colours::gold);
    if (hasWord(words, "locked"))
        g.box(6, 0, 3, 7, 3, 6, colours::gold);
    return g;
}

VoxelGrid instrument(const std::string& name, const Words& words)
{
    if (hasWord(words, "flute") || hasWord(words, "whistle")) {
        VoxelGrid g = newGrid(2, 2, hasWord(words, "flute") ? 12 : 5, name);
        g.box(0, 0, 0, 2, 2, g.sizeZ(), hasWord(words, "pet") ? Colour{200, 60, 60} : colours::lightWood);
        // The holes are on every second voxel, kept clear of both ends. A flute gets five, at z 2
        // to 10, and a whistle only the one at z 2.
        for (int z = 2; z < g.sizeZ() - 1; z += 2)
            g.set(0, 1, z, colours::darkWood);
        return g;
    }
    if (hasWord(words, "bell")) {
        VoxelGrid g = newGrid(6, 6, 7, name);
        for (int z = 0; z < 6; ++z)
            g.cylinderZ(3, 3, z, z + 1, 3.0f - z * 0.35f, colours::gold);
        g.box(2, 2, 6, 4, 4, 7, colours::gold);
        return g;
    }
    if (hasWord(words, "harp")) {
        VoxelGrid g = newGrid(8, 2, 12, name);
        g.box(0, 0, 0, 1, 2, 12, colours::gold), g.box(0, 0, 11, 8, 2, 12, colours::gold);
        for (int x = 0; x < 8; ++x)
            g.set(x, 0, 11 - x, colours::gold);
        // Each string starts one voxel above the slanted frame, which passes z 11 - x, and ends
        // under the top bar at z 11. At x 7 it fills z 5 to 10; at x 1 the range is empty, since
        // frame and bar already touch there.
        for (int x = 1; x < 8; x += 2)
            g.box(x, 1, 12 - x, x + 1, 2, 11, colours::white);
        return g;
    }
    if (hasWord(words, "nightingale")) {
        VoxelGrid g = newGrid(4, 6, 4, name);
        g.ellipsoid(2, 3, 2, 2, 3, 2, {150, 110, 70});
        g.set(2, 5, 3, colours::black);
        return g;
    }
    VoxelGrid g = newGrid(6, 3, 14, name); // lute and fiddle
    g.ellipsoid(3, 1.5f, 3.5f, 3, 1.5f, 3.5f, colours::wood);
    g.box(2, 0, 6, 4, 2, 14, colours::darkWood);
    g.set(3, 2, 3, colours::black);
    return g;
}

VoxelGrid bag(const std::string& name, const Words& words)
{
    const Colour c = hasWord(words, "lunch") ? Colour{200, 60, 60} : colourOfName(name, colours::leather);
    if (hasWord(words, "lunch") || hasWord(words, "box")) {
        VoxelGrid g = newGrid(8, 5, 6, name);
        g.box(0, 0, 0, 8, 5, 5, c);
        g.box(3, 2, 5, 5, 3, 6, colours::iron);
        return g;
    }
    VoxelGrid g = newGrid(7, 6, 8, name);
    g.ellipsoid(3.5f, 3, 3, 3.5f, 3, 3, c);
    g.box(2, 2, 5, 5, 4, 7, shade(c, 0.85f));
    g.box(1, 2, 6, 6, 4, 7, {200, 170, 90});
    if (hasWord(words, "backpack"))
        g.box(1, 0, 1, 2, 1, 6, colours::darkWood), g.box(5, 0, 1, 6, 1, 6, colours::darkWood);
    return g;
}

VoxelGrid tool(const std::string& name, const Words& words)
{
    if (hasWord(words, "anchor")) {
        VoxelGrid g = newGrid(9, 2, 12, name);
        g.box(4, 0, 1, 5, 2, 11, colours::iron);
        g.box(2, 0, 9, 7, 2, 10, colours::iron);
        // Halving the distance from x 4 bends the arms upwards: z is 0 for x 3 to 5, 1 for the
        // next two on each side and 2 at the tips.
        for (int x = 0; x < 9; ++x)
            g.set(x, 0, std::abs(x - 4) / 2, colours::iron);
        g.box(3, 0, 11, 6, 2, 12, colours::iron);
        return g;
    }
    // These flags can each change a part of one common handle. Pans and spoons use a grid 8 high
    // and the long tools 16, and the heads are placed from h downwards so that they follow the
    // handle's end.
    const bool broom = hasWord(words, "broom"), fork = hasWord(words, "pitchfork"), pan = hasWord(words, "pan");
    const bool spoon = hasWord(words, "spoon");
    VoxelGrid g = newGrid(5, 5, pan || spoon ? 8 : 16, name);
    const int h = g.sizeZ();
    g.box(2, 2, 0, 3, 3, h - (broom ? 4 : fork ? 3 : 2), pan ? colours::darkWood : colours::wood);
    if (broom)
        g.box(1, 1, h - 5, 4, 4, h, {220, 190, 110});
    if (fork)
        for (int x = 0; x < 5; x += 2)
            g.box(x, 2, h - 3, x + 1, 3, h, colours::iron), g.box(0, 2, h - 3, 5, 3, h - 2, colours::iron);
    if (pan)
        g.cylinderZ(2.5f, 2.5f, h - 2, h, 2.5f, {60, 60, 66});
    if (spoon)
        g.ellipsoid(2.5f, 2.5f, h - 1.5f, 1.5f, 1.5f, 1.5f, colours::silver);
    if (hasWord(words, "walking"))
        g.box(1, 2, h - 1, 4, 3, h, colours::darkWood);
    return g;
}

VoxelGrid projectile(const std::string& name, const Words& words)
{
    if (hasWord(words, "fireball") || hasWord(words, "bullet") || hasWord(words, "bomb") || hasWord(words, "bubble") ||
        hasWord(words, "dewdrop")) {
        const bool fire = hasWord(words, "fireball");
        const Colour c = fire ? colours::fire : hasWord(words, "bubble") || hasWord(words, "dewdrop") ? Colour{160, 210, 250}
                                                : Colour{50, 50, 56};
        VoxelGrid g = newGrid(5, 5, 5, name);
        g.ellipsoid(2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, c);
        if (fire)
            g.ellipsoid(2.5f, 2.5f, 2.5f, 1.5f, 1.5f, 1.5f, colours::flame);
        if (hasWord(words, "bomb"))
            g.set(2, 2, 4, {200, 150, 90});
        return g;
    }
    if (hasWord(words, "shuriken")) {
        VoxelGrid g = newGrid(7, 7, 1, name);
        g.box(3, 0, 0, 4, 7, 1, colours::steel), g.box(0, 3, 0, 7, 4, 1, colours::steel);
        g.set(3, 3, 0, colours::darkStone);
        return g;
    }
    if (hasWord(words, "quiver")) {
        VoxelGrid g = newGrid(4, 4, 12, name);
        g.box(0, 0, 0, 4, 4, 9, colours::leather);
        // The two arrows stick out 3 layers above the leather, and their top voxel is painted
        // white after the shaft so that the shaft does not cover it.
        for (int x = 0; x < 4; x += 2)
            g.box(x, 1, 9, x + 1, 2, 12, colours::lightWood), g.set(x, 1, 11, colours::white);
        return g;
    }
    VoxelGrid g = newGrid(3, 3, 12, name); // an arrow
    g.box(1, 1, 0, 2, 2, 11, colours::lightWood);
    g.set(1, 1, 11, colours::iron);
    g.box(0, 1, 0, 3, 2, 2, colours::white);
    return g;
}

// Collects small odds and ends that share a few rough shapes. A word sent here by the table needs
// a branch of its own, or the item ends in the makeKeepsake call at the bottom.
VoxelGrid bit(const std::string& name, const Words& words)
{
    Colour c = colourOfName(name, {200, 180, 150});
    if (hasWord(words, "socks")) {
        c = std::array<Colour, 4>{Colour{200, 60, 60}, {60, 110, 200}, {240, 240, 240}, {90, 160, 80}}[size_t(trailingNumber(words.back(), 1) - 1) % 4];
        VoxelGrid g = newGrid(3, 6, 7, name);
        g.box(0, 0, 2, 3, 2, 7, c), g.box(0, 0, 0, 3, 6, 2, c), g.box(0, 0, 6, 3, 2, 7, colours::white);
        return g;
    }
    if (hasWord(words, "button")) {
        VoxelGrid g = newGrid(4, 1, 4, name);
        g.box(0, 0, 0, 4, 1, 4, std::array<Colour, 4>{Colour{200, 60, 60}, {60, 110, 200}, {230, 200, 60}, {40, 40, 44}}[size_t(trailingNumber(words.back(), 1) - 1) % 4]);
        g.clear(1, 0, 1), g.clear(2, 0, 2);
        return g;
    }
    if (hasWord(words, "feather") || hasWord(words, "fiber") || hasWord(words, "scrap") || hasWord(words, "hair") ||
        hasWord(words, "yarn") || hasWord(words, "belt")) {
        if (hasWord(words, "feather"))
            c = {220, 50, 40};
        if (hasWord(words, "scrap") || hasWord(words, "fiber"))
            c = std::array<Colour, 4>{Colour{200, 60, 60}, {60, 110, 200}, {230, 200, 60}, {90, 160, 80}}[size_t(trailingNumber(words.back(), 1) - 1) % 4];
        VoxelGrid g = newGrid(6, 2, 8, name);
        // The comparisons count as 0 or 1 and fray the edges: the left side sticks out at z 0, 3
        // and 6, the right side at z 1 and 5. The shade changes with each layer, which gives a
        // woven look.
        for (int z = 0; z < 8; ++z)
            g.box(2 - (z % 3 == 0), 0, z, 4 + (z % 4 == 1), 2, z + 1, z % 2 ? c : shade(c, 0.85f));
        return g;
    }
    if (hasWord(words, "tooth") || hasWord(words, "fingernail") || hasWord(words, "beak") || hasWord(words, "rib") ||
        hasWord(words, "skull") || hasWord(words, "remains")) {
        VoxelGrid g = newGrid(4, 3, 7, name);
        const Colour b = hasWord(words, "beak") ? Colour{250, 190, 40} : hasWord(words, "remains") ? Colour{200, 220, 230}
                                                                                                  : colours::bone;
        // Integer division narrows the shape in steps: 4 wide at z 0 to 2, then 2 wide and centred
        // at z 3 to 5. The depth drops from 3 to 2 at z 4.
        for (int z = 0; z < 7; ++z)
            g.box(z / 3, 0, z, 4 - z / 3, 3 - z / 4, z + 1, b);
        // At z 4 the depth is already down to 2, so these voxels at y 2 sit on the front of the
        // face instead of replacing part of it.
        if (hasWord(words, "skull"))
            g.set(1, 2, 4, colours::black), g.set(2, 2, 4, colours::black);
        return g;
    }
    if (hasWord(words, "slime") || hasWord(words, "drool") || hasWord(words, "eye") || hasWord(words, "leftovers")) {
        c = hasWord(words, "eye") ? colours::eyeWhite : hasWord(words, "leftovers") ? Colour{140, 120, 80}
                                                                                    : colourOfName(name, {120, 210, 90});
        VoxelGrid g = newGrid(6, 6, 4, name);
        g.ellipsoid(3, 3, 1, 3, 3, 3, c);
        if (hasWord(words, "eye"))
            g.box(2, 5, 1, 4, 6, 3, {200, 60, 60}), g.set(2, 5, 2, colours::black);
        return g;
    }
    if (hasWord(words, "timber") || hasWord(words, "log") || hasWord(words, "root")) {
        VoxelGrid g = newGrid(4, 12, 4, name);
        g.cylinderY(2, 2, 0, 12, 2, hasWord(words, "root") ? Colour{170, 120, 90} : colours::wood);
        g.cylinderY(2, 2, 11, 12, 1.2f, colours::lightWood);
        if (hasWord(words, "enchanted"))
            g.set(2, 6, 3, {150, 120, 250}), g.set(1, 3, 3, {150, 120, 250});
        return g;
    }
    if (hasWord(words, "charm") || hasWord(words, "amulet") || hasWord(words, "jewel") || hasWord(words, "ember") ||
        hasWord(words, "spiribit") || hasWord(words, "bean")) {
        VoxelGrid g = newGrid(5, 3, 6, name);
        const Colour glow = hasWord(words, "ember") ? colours::fire : hasWord(words, "spiribit") ? Colour{200, 240, 250}
                                                                                                : colourOfName(name, {90, 200, 120});
        g.ellipsoid(2.5f, 1.5f, 2.5f, 2.5f, 1.5f, 2.5f, glow);
        g.box(2, 1, 5, 3, 2, 6, colours::gold);
        return g;
    }
    return makeKeepsake(name);
}

// The number at the end of the name sets how much of the blade is left. The loop starts on top of
// the guard at z 4 and ends at z 5 + v: number 1 leaves 3 layers, and number 3 leaves 5, which
// fills the height of 9.
VoxelGrid broken(const std::string& name, const Words& words)
{
    const int v = trailingNumber(words.back(), 1);
    VoxelGrid g = newGrid(5, 3, 9, name);
    g.box(2, 1, 0, 3, 2, 3, colours::leather);
    g.box(0, 0, 3, 5, 3, 4, colours::iron);
    for (int z = 4; z < 6 + v; ++z)
        g.box(1 + (z > 6), 1, z, 4 - (z % 3 == 0), 2, z + 1, shade(colours::iron, 0.9f));
    return g;
}

VoxelGrid treasure(const std::string& name, const Words& words)
{
    if (hasWord(words, "vase"))
        return gem(name, {"cube"});
    if (hasWord(words, "statue")) {
        VoxelGrid g = newGrid(5, 5, 9, name);
        g.box(0, 0, 0, 5, 5, 2, colours::gold);
        g.box(1, 1, 2, 4, 4, 7, colours::gold);
        g.ellipsoid(2.5f, 2.5f, 7.5f, 1.5f, 1.5f, 1.5f, colours::gold);
        return g;
    }
    VoxelGrid g = newGrid(8, 8, 5, name);
    // The centre lies at z 0, so only the upper half of the ellipsoid falls inside the grid and
    // forms a heap on the ground.
    g.ellipsoid(4, 4, 0, 4, 4, 4.5f, colours::gold);
    const int v = trailingNumber(words.back(), 1);
    // A name ending in v gets v + 1 jewels. The steps of 3 and 5 modulo 6 give six different
    // places, beginning with x, y of 1,1 then 4,6 then 1,5. From i 6 on, place and colour repeat,
    // so numbers above 5 add nothing new.
    for (int i = 0; i < v + 1; ++i)
        g.set(1 + (i * 3) % 6, 1 + (i * 5) % 6, 3 - i % 2, std::array<Colour, 3>{Colour{220, 40, 60}, {60, 200, 90}, {60, 100, 230}}[size_t(i) % 3]);
    return g;
}

// The game's name in letters 5 wide and 7 high. The menu draws it turned
// half round y and tipped back a little, so the letters stand in the x-y
// plane, y up, and face +z: the side the menu camera looks at. They stand
// one voxel proud of a dark plate, so that the tipped title shows little of
// their sides.
VoxelGrid title(const std::string& name, const Words&)
{
    static const char* const font[][7] = {
        {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}, // D
        {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}, // R
        {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // A
        {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}, // V
        {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}, // E
        {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}, // N
        {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}, // M
        {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // O
    };
    // Each entry is a row index into font, so the two repeated letters need no second drawing. Its
    // length must stay equal to letters below, which bounds the loop that reads it.
    const int word[] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 1};
    constexpr int letters = 10, advance = 6, margin = 2, rows = 7;
    // Each letter advances 6 voxels, 5 of drawing and 1 of gap, and the - 1 drops the gap after
    // the last. That gives 4 + 60 - 1 = 63 wide and 4 + 7 = 11 high.
    constexpr int width = 2 * margin + letters * advance - 1, height = 2 * margin + rows;
    VoxelGrid g = newGrid(width, height, 2, name, 0);
    g.box(0, 0, 0, width, height, 1, {60, 40, 90});
    for (int i = 0; i < letters; ++i)
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < 5; ++col)
                if (font[word[i]][row][col] == '#') {
                    // Font rows count downwards while y points up, so the row is subtracted: row 0
                    // lands at y 8 and row 6 at y 2, which leaves the margin of 2 on both sides.
                    const int x = margin + i * advance + col, y = height - 1 - margin - row;
                    g.box(x, y, 1, x + 1, y + 1, 2, row < 3 ? Colour{250, 220, 90} : Colour{240, 170, 50});
                }
    return g;
}

VoxelGrid unitCube(const std::string& name, const Words& words)
{
    // Compares the whole name, not its words: only the bare name "cube" gives the single voxel,
    // and longer names that hold the word are sent on as gems.
    if (name != "cube")
        return gem(name, words);
    // Particles scale this one voxel to every size and colour it.
    VoxelGrid g = newGrid(1, 1, 1, name, 0);
    g.set(0, 0, 0, {250, 250, 250});
    return g;
}

VoxelGrid markerArrow(const std::string& name, const Words& words)
{
    const Colour c = hasWord(words, "mission") ? Colour{250, 220, 60} : hasWord(words, "skull") ? colours::bone
                     : hasWord(words, "city")  ? Colour{90, 160, 250}
                                               : Colour{240, 80, 60};
    VoxelGrid g = newGrid(7, 7, 9, name);
    // The layers widen from 1 to 3, 5 and 7 voxels, so the arrow stands on its point and aims
    // downwards. The last one fills the 7 wide grid exactly.
    for (int z = 0; z < 4; ++z)
        g.box(3 - z, 3 - z, z, 4 + z, 4 + z, z + 1, c);
    g.box(2, 2, 4, 5, 5, 9, c);
    if (hasWord(words, "skull"))
        return makeKeepsake(name);
    return g;
}

VoxelGrid footprints(const std::string& name, const Words& words)
{
    VoxelGrid g = newGrid(8, 14, 1, name, 0);
    const Colour c{90, 70, 50};
    const bool hoof = hasWord(words, "horse"), claw = hasWord(words, "monster");
    // Three prints step forward by 5 along y and switch sides: x 1, then 5, then 1. The claws
    // reach x 0 on one side and x 7 on the other, and y 13 on the last print, which is just what
    // the 8 by 14 grid holds.
    for (int i = 0; i < 3; ++i) {
        const int x = i % 2 ? 5 : 1, y = i * 5;
        g.box(x, y, 0, x + 2, y + (hoof ? 2 : 3), 1, c);
        if (claw)
            g.set(x - 1, y + 3, 0, c), g.set(x + 2, y + 3, 0, c);
    }
    return g;
}

VoxelGrid maptile(const std::string& name, const Words&)
{
    VoxelGrid g = newGrid(16, 16, 1, name, 6);
    g.box(0, 0, 0, 16, 16, 1, {120, 170, 90});
    return g;
}

VoxelGrid chain(const std::string& name, const Words& words)
{
    const bool pole = hasWord(words, "pole");
    VoxelGrid g = newGrid(3, 3, pole ? 20 : 14, name);
    for (int z = 0; z < g.sizeZ(); ++z) {
        if (pole) {
            g.set(1, 1, z, colours::wood);
        } else if (z % 2) {
            // Links alternate between the two upright planes.
            g.set(1, 0, z, colours::iron);
            g.set(1, 2, z, colours::iron);
        } else {
            g.set(0, 1, z, colours::iron);
            g.set(2, 1, z, colours::iron);
        }
    }
    // Painted after the loop, so the iron block replaces the lowest two layers of links.
    if (hasWord(words, "irons"))
        g.box(0, 0, 0, 3, 3, 2, colours::iron);
    return g;
}

VoxelGrid wallArt(const std::string& name, const Words& words)
{
    const int v = trailingNumber(words.back(), 1);
    VoxelGrid g = newGrid(10, 1, 8, name);
    const bool painting = hasWord(words, "painting");
    g.box(0, 0, 0, 10, 1, 8, painting ? colours::gold : colours::sandstone);
    if (painting) {
        // The sky fills the area inside the one-voxel gold frame, and the ground then covers its
        // lower two rows. The same number v also places the tree, at x 3 for v 1 and one further
        // right for each step, so numbered paintings differ in two ways.
        const Colour sky = std::array<Colour, 4>{Colour{120, 170, 230}, {240, 170, 100}, {40, 50, 90}, {200, 220, 230}}[size_t(v - 1) % 4];
        g.box(1, 0, 1, 9, 1, 7, sky);
        g.box(1, 0, 1, 9, 1, 3, {80, 140, 70});
        g.set(2 + v, 0, 3, colours::darkLeaf), g.set(2 + v, 0, 4, colours::darkLeaf);
    } else {
        glyph(g, hasWord(words, "skull") ? 8 : hasWord(words, "crest") ? 7 : 15, -1, 0, -2, {150, 110, 60});
    }
    return g;
}

// Tries groups of words in turn, so a name with several of them gets the first match: an eagle
// chair is a chair with a gold top and not a bird. Names that fit no group become a keepsake.
VoxelGrid bigThing(const std::string& name, const Words& words)
{
    if (hasWord(words, "sarcophagus")) {
        const bool top = hasWord(words, "top");
        VoxelGrid g = newGrid(8, 16, top ? 2 : 6, name);
        g.box(0, 0, 0, 8, 16, g.sizeZ(), top ? colours::gold : colours::sandstone);
        if (top)
            g.box(2, 10, 1, 6, 15, 2, {60, 110, 190}), g.box(3, 2, 1, 5, 10, 2, {60, 110, 190});
        return g;
    }
    if (hasWord(words, "tomb") || hasWord(words, "nest") || hasWord(words, "corpse") || hasWord(words, "rack")) {
        const Colour c = hasWord(words, "nest") ? Colour{170, 140, 90} : hasWord(words, "corpse") ? Colour{150, 150, 130}
                         : hasWord(words, "rack") ? colours::wood
                                                  : Colour{90, 70, 100};
        VoxelGrid g = newGrid(hasWord(words, "nest") ? 8 : 8, hasWord(words, "nest") ? 8 : 14, hasWord(words, "nest") ? 10 : 5, name);
        if (hasWord(words, "nest"))
            g.ellipsoid(4, 4, 5, 4, 4, 5, c), g.set(4, 7, 3, colours::black);
        else
            g.box(0, 0, 0, g.sizeX(), g.sizeY(), g.sizeZ() - 1, c), g.box(1, 1, g.sizeZ() - 1, 7, 13, g.sizeZ(), shade(c, 1.2f));
        return g;
    }
    if (hasWord(words, "pumpkin")) {
        const bool big = hasWord(words, "big");
        VoxelGrid g = newGrid(big ? 16 : 8, big ? 16 : 8, big ? 13 : 7, name);
        const float r = g.sizeX() / 2.0f;
        g.ellipsoid(r, r, r * 0.8f, r, r, r * 0.8f, {236, 130, 30});
        for (int k = 0; k < 4; ++k)
            g.cylinderZ(r, r, 0, int(r * 1.6f), 0.5f, shade({236, 130, 30}, 0.8f));
        // The stalk begins where the body ends. For the small size r is 4 and 4 * 1.6 truncates to
        // 6, one layer in a grid 7 high; for the big size it is 12 of 13.
        g.box(int(r) - 1, int(r) - 1, int(r * 1.6f), int(r) + 1, int(r) + 1, g.sizeZ(), colours::darkLeaf);
        // The "muffin" row points to this function, so a pumpkin muffin is handed on from here.
        // Passing only "cupcake" makes cake choose that branch, while the name still sets the
        // topping's colour.
        if (hasWord(words, "muffin"))
            return cake(name, {"cupcake"});
        if (hasWord(words, "mash"))
            return bowl(name, words);
        return g;
    }
    if (hasWord(words, "dummy") || hasWord(words, "scarecrow") || hasWord(words, "aim")) {
        VoxelGrid g = newGrid(10, 4, 18, name);
        g.box(4, 1, 0, 6, 3, 16, colours::wood);
        if (hasWord(words, "aim")) {
            // The three discs lie in the same layer and shrink from 5 to 3 to 1.2, so they must be
            // drawn from large to small for the rings to show.
            g.cylinderY(5, 13, 0, 1, 5, colours::white), g.cylinderY(5, 13, 0, 1, 3, {220, 50, 50}), g.cylinderY(5, 13, 0, 1, 1.2f, colours::white);
            return g;
        }
        g.box(0, 1, 11, 10, 3, 12, colours::wood);
        // The body is drawn after the crossbar and swallows its middle, leaving two voxels at each
        // side as arms. Its top is at z 12, where the head follows.
        g.box(2, 0, 6, 8, 4, 12, hasWord(words, "scarecrow") ? Colour{110, 90, 160} : Colour{200, 180, 130});
        g.ellipsoid(5, 2, 14.5f, 2, 2, 2, {220, 200, 140});
        if (hasWord(words, "scarecrow"))
            g.box(2, 0, 16, 8, 4, 17, {160, 120, 60}), g.box(3, 1, 17, 7, 3, 18, {160, 120, 60});
        return g;
    }
    if (hasWord(words, "seat") || hasWord(words, "chair")) {
        VoxelGrid g = newGrid(8, 8, 12, name);
        g.box(0, 0, 4, 8, 8, 5, colours::wood);
        g.box(0, 0, 5, 8, 1, 12, colours::wood);
        for (int x : {0, 7})
            for (int y : {0, 7})
                g.box(x, y, 0, x + 1, y + 1, 4, colours::darkWood);
        if (hasWord(words, "eagle"))
            g.box(2, 0, 10, 6, 1, 12, colours::gold);
        return g;
    }
    if (hasWord(words, "rune") && hasWord(words, "cube")) {
        VoxelGrid g = newGrid(8, 8, 8, name);
        if (hasWord(words, "glow")) {
            // The glow overlays the cube's runes; its centre is a marker point.
            for (int z = 2; z < 6; ++z)
                g.set(0, 3 + z % 2, z, {100, 230, 250}), g.set(7, 4 - z % 2, z, {100, 230, 250});
            g.marker(4, 4, 4, 2);
            return g;
        }
        g.box(0, 0, 0, 8, 8, 8, colours::darkStone);
        // The glow branch above sets the same voxels in a brighter colour. Change the pattern in
        // both loops together, or the overlay will no longer lie on the runes.
        for (int z = 2; z < 6; ++z)
            g.set(0, 3 + z % 2, z, {60, 140, 160}), g.set(7, 4 - z % 2, z, {60, 140, 160});
        return g;
    }
    if (hasWord(words, "climbing") || hasWord(words, "reins") || hasWord(words, "compass") || hasWord(words, "magnifier") ||
        hasWord(words, "parachute") || hasWord(words, "fist")) {
        if (hasWord(words, "fist")) {
            VoxelGrid g = newGrid(7, 7, 7, name, 8);
            g.box(0, 0, 0, 7, 7, 7, colours::stone);
            g.box(0, 6, 4, 7, 7, 7, colours::darkStone);
            return g;
        }
        if (hasWord(words, "parachute")) {
            VoxelGrid g = newGrid(16, 16, 10, name);
            g.ellipsoid(8, 8, 4, 8, 8, 6, {230, 80, 60});
            // Emptying the layers below z 7 leaves only the cap of the ellipsoid as the canopy.
            // The lines occupy those layers, so they have to be drawn afterwards.
            g.clearBox(0, 0, 0, 16, 16, 7);
            for (int x : {1, 14})
                for (int z = 0; z < 7; ++z)
                    g.set(x + (x > 7 ? -z / 2 : z / 2), 8, z, colours::white);
            return g;
        }
        if (hasWord(words, "compass") || hasWord(words, "magnifier")) {
            VoxelGrid g = newGrid(8, 2, 8, name);
            g.cylinderY(4, 4, 0, 2, 4, colours::gold);
            g.cylinderY(4, 4, 1, 2, 3, hasWord(words, "magnifier") ? Colour{200, 230, 246} : colours::white);
            if (hasWord(words, "compass"))
                g.box(4, 1, 4, 5, 2, 7, {220, 40, 40});
            if (hasWord(words, "magnifier"))
                g.box(3, 0, 0, 5, 2, 1, colours::wood);
            return g;
        }
        VoxelGrid g = newGrid(6, 6, 4, name);
        g.box(0, 0, 0, 6, 6, 1, colours::leather);
        for (int x = 0; x < 6; x += 2)
            g.set(x, 0, 1, colours::steel);
        return g;
    }
    if (hasWord(words, "tiny") || hasWord(words, "eagle")) {
        const bool tiny = hasWord(words, "tiny");
        VoxelGrid g = newGrid(tiny ? 4 : 16, tiny ? 6 : 12, tiny ? 4 : 10, name);
        // For the tiny bird, number 1 is blue and other numbers are yellow. The remaining measures
        // are fractions of the grid, so the one set of calls below serves both sizes.
        const Colour c = tiny ? (trailingNumber(words.back(), 1) == 1 ? Colour{90, 150, 230} : Colour{240, 200, 60}) : Colour{110, 80, 50};
        const float w = g.sizeX(), d = g.sizeY(), h = g.sizeZ();
        g.ellipsoid(w / 2, d / 2, h / 2, w / 5, d / 2.5f, h / 3, c);
        g.ellipsoid(w / 2, d * 0.8f, h * 0.75f, w / 7, d / 6, h / 6, tiny ? c : colours::white);
        g.set(int(w / 2), g.sizeY() - 1, int(h * 0.75f), {250, 190, 40});
        if (!hasWord(words, "sitting"))
            for (int x = 0; x < g.sizeX(); ++x)
                if (std::abs(x - int(w / 2)) > 1)
                    g.set(x, int(d / 2), int(h / 2) + std::abs(x - int(w / 2)) / 3, shade(c, 0.85f));
        return g;
    }
    return makeKeepsake(name);
}


// What an empty item place shows: a question mark.
VoxelGrid unknown(const std::string& name, const Words&)
{
    VoxelGrid g = newGrid(11, 2, 11, name, 0);
    // The sign is drawn twice, one step apart in y, which makes it two voxels thick with a lighter
    // side at y 1.
    glyph(g, glyphOf("question"), 0, 0, 0, {200, 200, 210});
    glyph(g, glyphOf("question"), 0, 1, 0, {240, 240, 250});
    return g;
}

// One table row. Holding plain pointers lets the whole table be a compile-time constant, and it is
// why makers that ignore the words still take them: the functions must share the Maker signature.
struct ItemRecipe {
    const char* word;
    Maker make;
};

// The first table word that a name holds picks the recipe, so particular
// words ("cupcake", "juice") come before general ones ("cake", "apple").
constexpr ItemRecipe itemRecipes[] = {
    {"dravenmoor", title},    {"unknown", unknown},     {"rune", bigThing},      {"cube", unitCube},       {"potion", bottle},      {"flask", bottle},
    {"salve", bottle},        {"antivenom", bottle},    {"painkiller", bottle},  {"medicine", bottle},
    {"juice", cup},           {"water", cup},           {"lemonade", cup},       {"smoothie", cup},
    {"cocktail", cup},        {"hot", cup},             {"soup", cup},           {"cupcake", cake},
    {"muffin", bigThing},     {"donut", cake},          {"waffle", cake},        {"pancakes", cake},
    {"cookie", cake},         {"biscuit", cake},        {"tart", cake},          {"tartlet", cake},
    {"croissant", cake},      {"cake", cake},           {"bread", cake},         {"sandwich", cake},
    {"role", cake},           {"rolls", cake},          {"cereal", cake},        {"bar", cake},
    {"lollipop", sweet},      {"lolly", sweet},         {"candied", sweet},      {"candy", sweet},
    {"gum", sweet},           {"licorice", sweet},      {"popcorn", sweet},      {"softice", sweet},
    {"icecream", sweet},      {"cream", sweet},         {"split", sweet},        {"jelly", sweet},
    {"marmelade", bowl},      {"caramel", sweet},       {"sugar", sweet},        {"buckhorn", sweet},
    {"basket", bowl},         {"salad", bowl},          {"curry", bowl},         {"mash", bowl},
    {"spit", bowl},           {"ring", fruit},          {"slice", fruit},        {"banana", fruit},
    {"carrot", fruit},        {"pineapple", fruit},     {"apple", fruit},        {"lemon", fruit},
    {"fruit", fruit},         {"nut", fruit},           {"peanut", fruit},       {"bean", bit},
    {"cocoa", fruit},         {"kale", fruit},          {"melon", fruit},        {"key", key},
    {"coin", coin},           {"nugget", gem},          {"crystal", gem},        {"sandstone", gem},
    {"meteorite", gem},       {"void", gem},            {"book", book},          {"scroll", book},
    {"letter", book},         {"note", book},           {"formula", book},       {"flute", instrument},
    {"harp", instrument},     {"fiddle", instrument},   {"lute", instrument},    {"whistle", instrument},
    {"bell", instrument},     {"nightingale", instrument}, {"bag", bag},         {"pouch", bag},
    {"backpack", bag},        {"lunch", bag},           {"broom", tool},         {"anchor", tool},
    {"walking", tool},        {"spoon", tool},          {"pan", tool},           {"pitchfork", tool},
    {"arrow", projectile},    {"bullet", projectile},   {"shuriken", projectile}, {"fireball", projectile},
    {"quiver", projectile},   {"bomb", projectile},     {"bubble", projectile},  {"dewdrop", projectile},
    {"broken", broken},       {"treasure", treasure},   {"mission", markerArrow}, {"city", markerArrow},
    {"target", markerArrow},  {"footprints", footprints}, {"maptile", maptile},  {"chain", chain},
    {"pole", chain},          {"irons", chain},         {"painting", wallArt},   {"inca", wallArt},
    {"crest", wallArt},       {"sarcophagus", bigThing}, {"tomb", bigThing},     {"nest", bigThing},
    {"corpse", bigThing},     {"rack", bigThing},       {"pumpkin", bigThing},   {"dummy", bigThing},
    {"scarecrow", bigThing},  {"aim", bigThing},        {"seat", bigThing},      {"chair", bigThing},
    {"climbing", bigThing},   {"reins", bigThing},     {"compass", bigThing},
    {"magnifier", bigThing},  {"parachute", bigThing},  {"fist", bigThing},      {"tiny", bigThing},
    {"eagle", bigThing},      {"socks", bit},           {"button", bit},         {"feather", bit},
    {"fiber", bit},           {"scrap", bit},           {"hair", bit},           {"yarn", bit},
    {"belt", bit},            {"tooth", bit},           {"fingernail", bit},     {"beak", bit},
    {"rib", bit},             {"remains", bit},         {"slime", bit},          {"drool", bit},
    {"eye", bit},             {"leftovers", bit},       {"timber", bit},         {"log", bit},
    {"root", bit},            {"charm", bit},           {"amulet", bit},         {"jewel", bit},
    {"ember", bit},           {"spiribit", bit},        {"skull", bit},          {"box", bag},
    {"artifact", treasure},   {"statue", treasure},
};

} // namespace

// Returns an empty optional when no row matches, which includes a name that yields no words, and
// leaves the choice of a substitute to the caller.
std::optional<VoxelGrid> makeItem(const std::string& name)
{
    const Words words = wordsOf(name);
    // The table is the outer loop, so the order of rows decides and not the order of words in the
    // name. With "skull" and "key" the item is a key, because that row comes first, whichever word
    // is written first.
    for (const ItemRecipe& recipe : itemRecipes)
        for (const std::string& w : words)
            if (w == recipe.word || stem(w) == recipe.word)
                return recipe.make(name, words);
    return std::nullopt;
}

} // namespace model_pack
