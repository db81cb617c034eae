/*
 * Turns a model name into a voxel grid by recipes written in code. makeModel tries a list of
 * recipes in order and takes the first result, with a small stone as the last resort, so a grid
 * always comes back. The creature recipes choose colours and proportions from the name, then paint
 * simple solids onto a fresh grid. Later strokes overwrite earlier ones, so bodies are drawn first
 * and fins, eyes and teeth after them. Faces look towards high y.
 */
#include "recipes.h"

#include "creature_kinds.h"
#include "palette.h"
#include "shapes.h"

#include <cmath>

namespace model_pack {

namespace {

using Words = std::vector<std::string>;

VoxelGrid fish(const std::string& name, const Words& words)
{
    // The tests run in order and the last match wins: a name holding both shark and fish2 ends up
    // orange.
    Colour c = {150, 170, 200};
    if (hasWord(words, "shark"))
        c = {110, 120, 140};
    if (hasWord(words, "piranha"))
        c = {170, 60, 60};
    if (hasWord(words, "blowfish"))
        c = {230, 200, 110};
    if (hasWord(words, "lantern") || hasWord(words, "mawfish"))
        c = {50, 60, 90};
    if (hasWord(words, "fish2"))
        c = {240, 150, 50};
    const bool big = hasWord(words, "shark") || hasWord(words, "mawfish");
    const bool round = hasWord(words, "blowfish");
    VoxelGrid g = newGrid(big ? 10 : 6, big ? 24 : 12, big ? 10 : 7, name, 4);
    // Kept as floats so that the fractions below scale with either grid size; int() then rounds
    // down. For a depth of 12, 0.8 gives 9.6 and the eyes sit at y 9; for 24 they sit at y 19.
    const float w = g.sizeX(), d = g.sizeY(), h = g.sizeZ();
    g.ellipsoid(w / 2, d * 0.55f, h / 2, w / 2, round ? d / 3 : d * 0.42f, h / 2.2f, c);
    g.box(int(w / 2) - 1, 0, int(h / 2) - 2, int(w / 2) + 1, 2, int(h / 2) + 3, shade(c, 0.8f)); // tail fin
    g.box(int(w / 2), int(d / 2) - 1, int(h) - 2, int(w / 2) + 1, int(d / 2) + 2, int(h), shade(c, 0.85f));
    g.box(1, int(d * 0.2f), 1, int(w) - 1, int(d * 0.8f), 2, blend(c, colours::white, 0.5f));
    g.set(0, int(d * 0.8f), int(h / 2) + 1, colours::black), g.set(int(w) - 1, int(d * 0.8f), int(h / 2) + 1, colours::black);
    if (hasWord(words, "lantern")) {
        g.set(int(w / 2), int(d) - 1, int(h) - 1, {250, 250, 150});
        if (hasWord(words, "eyes")) {
            // Only the glow: the eyes and the lure light drawn over the fish.
            VoxelGrid glow = newGrid(g.sizeX(), g.sizeY(), g.sizeZ(), name, 0);
            // These three positions must match the eyes and lure set on the fish, in a grid of the
            // same size, or the glow would not line up with it.
            glow.set(0, int(d * 0.8f), int(h / 2) + 1, {250, 250, 150});
            glow.set(int(w) - 1, int(d * 0.8f), int(h / 2) + 1, {250, 250, 150});
            glow.set(int(w / 2), int(d) - 1, int(h) - 1, {250, 250, 190});
            return glow;
        }
    }
    if (big || hasWord(words, "piranha"))
        for (int x = 1; x < int(w) - 1; x += 2)
            g.set(x, int(d) - 2, int(h / 2) - 1, colours::white);
    return g;
}

VoxelGrid blob(const std::string& name, const Words& words)
{
    Colour c = colourOfName(name, {120, 210, 90});
    if (hasWord(words, "egg"))
        c = {240, 236, 220};
    if (hasWord(words, "seastar"))
        c = {240, 120, 80};
    VoxelGrid g = newGrid(10, 10, hasWord(words, "seastar") ? 2 : 9, name, 4);
    if (hasWord(words, "seastar")) {
        // Five arms 72 degrees apart (1.2566 radians), each stepped outwards from the centre at
        // (5, 5). The integer division r / 3 makes them two voxels high for r 0 to 2 and one voxel
        // high at the tips.
        for (int a = 0; a < 5; ++a)
            for (int r = 0; r < 5; ++r)
                g.box(int(5 + r * std::cos(a * 1.2566f)), int(5 + r * std::sin(a * 1.2566f)), 0,
                      int(5 + r * std::cos(a * 1.2566f)) + 1, int(5 + r * std::sin(a * 1.2566f)) + 1, 2 - r / 3, c);
        return g;
    }
    if (hasWord(words, "egg")) {
        g.ellipsoid(5, 5, 4.5f, 3.5f, 3.5f, 4.5f, c);
        g.set(3, 7, 6, {120, 170, 90}), g.set(6, 7, 3, {120, 170, 90});
        return g;
    }
    // The centre lies at z 2.5 with a radius of 5, so the grid floor cuts the ellipsoid off and
    // leaves a dome with a flat base.
    g.ellipsoid(5, 5, 2.5f, 5, 5, 5, c);
    g.set(3, 9, 4, colours::black), g.set(6, 9, 4, colours::black);
    g.set(2, 8, 6, shade(c, 1.3f));
    return g;
}

VoxelGrid seahorse(const std::string& name, const Words&)
{
    VoxelGrid g = newGrid(4, 6, 12, name);
    const Colour c{240, 170, 60};
    // The y range follows the height: 1 to 4 at z 0, narrowing to the single row y 3 from z 2 to z
    // 7, then stepping forward to y 4 and y 5 under the head.
    for (int z = 0; z < 10; ++z)
        g.box(1, 2 + (z < 3 ? z : z > 7 ? 2 + (z - 7) : 2) - 1, z, 3, 4 + (z > 7 ? z - 7 : 0), z + 1, c);
    g.box(1, 3, 10, 3, 6, 12, c);
    g.set(0, 4, 11, colours::black), g.set(3, 4, 11, colours::black);
    return g;
}

} // namespace

std::optional<VoxelGrid> makeWholeCreature(const std::string& name)
{
    const Words words = wordsOf(name);
    // The first word that matches decides the recipe, but the recipe gets all the words, so the
    // others can still change colour and size.
    for (const std::string& w : words) {
        const std::string s = stem(w);
        if (s == "fish" || s == "shark" || s == "mawfish" || s == "piranha" || s == "blowfish")
            return fish(name, words);
        if (s == "seahorse")
            return seahorse(name, words);
        // Only two-word slime names are claimed here; longer ones fall through to the rest of the
        // list.
        if (s == "slime" && words.size() == 2)
            return blob(name, words);
        if (s == "egg" || s == "seastar")
            return blob(name, words);
    }
    // Creatures that are one model: a bumblebee, an onionling, a sprout.
    if (name == "bumblebee" || name == "desert-onionling" || name == "chiling-sprout") {
        const CreatureKind kind = creatureKindOf(name);
        VoxelGrid g = newGrid(10, 10, 10, name, 4);
        g.ellipsoid(5, 5, 4.5f, 4.5f, 4.5f, 4.5f, kind.skin);
        // Each stripe is a full slab at y 1, 4 or 7. The narrower ellipsoid then repaints the core
        // in the skin colour, so the stripe shows only outside it.
        if (kind.features & Stripes)
            for (int y = 1; y < 10; y += 3)
                g.box(0, y, 0, 10, y + 1, 10, kind.second), g.ellipsoid(5, 5, 4.5f, 3.5f, 5, 3.5f, kind.skin);
        g.set(3, 9, 5, colours::black), g.set(6, 9, 5, colours::black);
        g.box(4, 4, 9, 6, 6, 10, kind.features & Leaves ? colours::leaf : kind.second);
        return g;
    }
    return std::nullopt;
}

VoxelGrid makeKeepsake(const std::string& name)
{
    // A small faceted stone in the colour the name's words call for.
    const uint32_t seed = nameSeed(name);
    // Each channel lands between 90 and 239, so it fits a byte and can be neither black nor a pure
    // marker colour.
    const Colour fallback{uint8_t(90 + seed % 150), uint8_t(90 + (seed >> 8) % 150), uint8_t(90 + (seed >> 16) % 150)};
    const Colour c = colourOfName(name, fallback);
    VoxelGrid g = newGrid(6, 6, 6, name, 6);
    g.ellipsoid(3, 3, 3, 3, 3, 3, c);
    g.box(2, 2, 5, 4, 4, 6, shade(c, 1.25f));
    g.set(1 + int(seed % 4u), 5, 2 + int((seed >> 4) % 3u), shade(c, 0.7f));
    return g;
}

VoxelGrid makeModel(const std::string& name)
{
    using Recipe = std::optional<VoxelGrid> (*)(const std::string&);
    static constexpr Recipe recipes[] = {
        makeIcon, makeBuildingPart, makeEquipment, makeWholeCreature, makeCreaturePart,
        makeWorldObject, makePlant, makeItem,
    };
    // The array order is the priority: a recipe placed earlier takes any name that both it and a
    // later one would claim.
    for (Recipe recipe : recipes)
        if (std::optional<VoxelGrid> model = recipe(name))
            return std::move(*model);
    return makeKeepsake(name);
}

VoxelGrid makeModel(const std::string& name, bool plain)
{
    VoxelGrid model = makeModel(name);
    // Runs after the model is complete, since markers are found by their colour. The voxels they
    // held become empty.
    if (plain && name != "airship")
        model.clearMarkers();
    return model;
}

} // namespace model_pack
