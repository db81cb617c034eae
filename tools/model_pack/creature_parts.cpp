/*
 * Turns a creature part's name into a voxel model, or into nothing when no word of the name is a
 * known part. parsePartName splits the name into creature, part, sex, variant and leftover words;
 * makeCreaturePart finds the creature's kind, may swap in a recoloured human, and hands both to
 * build. build picks a grid size from the body plan and lets the drawing functions paint it,
 * mostly through a Maker. They paint in layers, so later calls cover earlier ones and their order
 * matters. In these grids x runs across, y from back to front and z upward.
 */
#include "creature_kinds.h"
#include "palette.h"
#include "recipes.h"

#include <algorithm>
#include <cctype>

namespace model_pack {

namespace {

// Scoped, so Part::Shell can live beside the bare feature flag Shell that build also tests. build
// has one returning case per value, so a new value needs a case there and, unless it is found from
// two words as EyePatch is, a row in the table of partOfWord.
enum class Part { Head, Hair, Body, Hand, Foot, Arm, Tail, Wing, Eyes, EyePatch, Shell };

struct PartName {
    Part part;
    std::string creature; // the words before the part, "male"/"female" left out
    // Stays false when the name gives no sex, and such a part is drawn as male: brows, beard and
    // mane all test for "not female".
    bool female = false;
    int variant = 1;      // the number after the part, or of the word after it
    std::string rest;     // words after the part: "blue", "laser", "reptile-shell"
};

// Compares the whole stem with each table entry, so a longer word that merely contains "arm" or
// "head" does not match. On false, part is left unwritten, so callers may read it only after a
// true result.
bool partOfWord(const std::string& word, Part& part)
{
    const std::string s = stem(word);
    static const std::pair<const char*, Part> table[] = {
        {"head", Part::Head}, {"hair", Part::Hair}, {"body", Part::Body}, {"hand", Part::Hand},
        {"foot", Part::Foot}, {"arm", Part::Arm},   {"tail", Part::Tail}, {"wing", Part::Wing},
        {"wings", Part::Wing}, {"eyes", Part::Eyes}, {"house", Part::Shell},
    };
    for (const auto& [w, p] : table)
        if (s == w) {
            part = p;
            return true;
        }
    return false;
}

// The last part word in the name wins, and the words before it become the creature. The words
// goblin, arm, hand give Part::Hand with creature "goblin-arm". Returns nullopt if no word names a
// part.
std::optional<PartName> parsePartName(const std::string& name)
{
    const std::vector<std::string> words = wordsOf(name);
    int at = -1;
    Part part{};
    for (int i = 0; i < int(words.size()); ++i) {
        Part p;
        if (partOfWord(words[size_t(i)], p)) {
            at = i;
            part = p;
        }
        // "eye" alone is not in the table, so the pair is recognised here. The break keeps a later
        // part word from replacing the patch.
        if (words[size_t(i)] == "eye" && i + 1 < int(words.size()) && words[size_t(i) + 1] == "patch") {
            at = i;
            part = Part::EyePatch;
            break;
        }
    }
    // "monster-body-reptile-shell": the part comes first, the creature after.
    if (!words.empty() && words[0] == "monster" && words.size() > 2) {
        Part p;
        if (partOfWord(words[1], p)) {
            // Differs from the general path below: a part word further on stays in rest instead of
            // taking over, no sex is read, and the variant comes from the last word only. Here
            // rest becomes "reptile-shell", in which animalBody then finds "shell".
            PartName out{p, "monster", false, 1, ""};
            for (size_t i = 2; i < words.size(); ++i)
                out.rest += (out.rest.empty() ? "" : "-") + words[i];
            out.variant = trailingNumber(words.back(), 1);
            return out;
        }
    }
    if (at < 0)
        return std::nullopt;
    PartName out{part, "", false, trailingNumber(words[size_t(at)], 1), ""};
    for (int i = 0; i < at; ++i) {
        if (words[size_t(i)] == "female") {
            out.female = true;
            continue;
        }
        if (words[size_t(i)] == "male")
            continue;
        out.creature += (out.creature.empty() ? "" : "-") + words[size_t(i)];
    }
    // For an eye patch, at points to "eye", so two words are skipped to keep "patch" out of rest.
    for (size_t i = size_t(at) + (part == Part::EyePatch ? 2 : 1); i < words.size(); ++i) {
        const std::string& w = words[i];
        // A three-character word such as "f02" carries sex and variant together. It overrides what
        // was read so far, including a "male" or "female" before the part, and is not added to
        // rest.
        if (!w.empty() && (w[0] == 'm' || w[0] == 'f') && w.size() == 3 && std::isdigit(static_cast<unsigned char>(w[1]))) {
            out.female = w[0] == 'f';
            out.variant = trailingNumber(w, 1);
            continue;
        }
        if (w == "female")
            out.female = true;
        else if (w != "male")
            out.rest += (out.rest.empty() ? "" : "-") + w;
        // Other words can only raise the variant, so a plain word after a numbered part does not
        // reset it.
        out.variant = std::max(out.variant, trailingNumber(w, 1));
    }
    return out;
}

// Holds references only, so the grid, kind and part must outlive it; build keeps it as a local
// beside its grid. The kind may be a recoloured copy rather than the one passed to build.
struct Maker {
    VoxelGrid& g;
    const CreatureKind& kind;
    const PartName& part;
    uint32_t seed;

    // True when at least one bit of the mask is set, so a combined mask asks for "any of these",
    // not "all of these".
    bool has(uint32_t feature) const { return (kind.features & feature) != 0; }
};

// A rounded block: a box with its edges cut where two faces meet.
void roundedBox(VoxelGrid& g, int x0, int y0, int z0, int x1, int y1, int z1, Colour c)
{
    // Upper bounds are exclusive. A voxel is dropped when it lies on the boundary of two or three
    // axes, which removes edges and corners: a 4 by 4 by 4 block keeps 32 of its 64 voxels. Later
    // box calls fill such gaps again where a square layer is wanted.
    for (int z = z0; z < z1; ++z)
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int edges = (x == x0 || x == x1 - 1) + (y == y0 || y == y1 - 1) + (z == z0 || z == z1 - 1);
                if (edges < 2)
                    g.set(x, y, z, c);
            }
}

// The head one voxel wider on each side, with ears standing out there.
VoxelGrid withEars(const VoxelGrid& head, const CreatureKind& kind)
{
    // The depth n also sets the ears' height, so this fits only heads as high as they are deep,
    // like the cubes personHead draws. Every head voxel moves one to the right, which frees column
    // 0 and the last column for the ears.
    const int n = head.sizeY();
    VoxelGrid g(head.sizeX() + 2, n, head.sizeZ());
    for (int z = 0; z < head.sizeZ(); ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < head.sizeX(); ++x)
                if (head.filled(x, y, z))
                    g.set(x + 1, y, z, head.at(x, y, z));
    const Colour ear = shade(kind.skin, 0.92f);
    for (int x : {0, g.sizeX() - 1}) {
        // Big ears win when a kind has both flags. With n 10 they cover y 3 to 5 and z 4 to 7.
        if (kind.features & BigEars) {
            g.box(x, n / 2 - 2, n / 2 - 1, x + 1, n / 2 + 1, n / 2 + 3, ear);
        } else {
            // Pointed: rising toward the back of the head.
            g.box(x, n / 2 - 1, n / 2 - 1, x + 1, n / 2 + 1, n / 2 + 1, ear);
            g.set(x, n / 2 - 2, n / 2 + 1, ear);
            g.set(x, n / 2 - 3, n / 2 + 2, ear);
        }
    }
    return g;
}

void eyePair(VoxelGrid& g, int y, int z, int cx, int spread, Colour white, Colour pupil, bool glow, Colour glowColour)
{
    for (int side : {-1, 1}) {
        // The offsets mirror around the seam between cx - 1 and cx, the middle of an even-width
        // head. With cx 5 and spread 1 the eyes stand at x 3 and 6. With glow set, white and pupil
        // are ignored.
        const int x = side < 0 ? cx - spread - 1 : cx + spread;
        if (glow) {
            g.set(x, y, z, glowColour);
            g.set(x, y, z + 1, shade(glowColour, 1.15f));
        } else {
            g.set(x, y, z, pupil);
            g.set(x, y, z + 1, white);
        }
    }
}

// Expects a cubic grid of side size. Features are painted on the front slice, y = n - 1, after the
// block itself, and the variant number drives the differences between faces.
void personHead(Maker& m, int size)
{
    VoxelGrid& g = m.g;
    const Colour skin = m.kind.skin;
    const int n = size;
    roundedBox(g, 0, 0, 0, n, n, n, skin);
    const int front = n - 1, cx = n / 2;
    const int v = m.part.variant;
    // Faces differ by eye height and spread, brows and a nose of their own.
    const int eyeZ = n / 2 - (v % 2);
    const int spread = 1 + (v % 3 == 0 ? 1 : 0);
    const Colour eyeColours[] = {{60, 90, 160}, {60, 130, 70}, {110, 70, 40}, {40, 40, 50}, {120, 150, 170}};
    Colour iris = eyeColours[size_t(v) % 5];
    if (m.has(GlowEyes))
        iris = m.kind.accent;
    if (m.has(OneEye)) {
        // The white is four wide and three high, the coloured centre two wide and one high. The
        // white goes first, or it would cover the centre.
        g.box(cx - 2, front, eyeZ - 1, cx + 2, n, eyeZ + 2, colours::eyeWhite);
        g.box(cx - 1, front, eyeZ, cx + 1, n, eyeZ + 1, m.kind.accent);
    } else {
        eyePair(g, front, eyeZ, cx, spread, colours::eyeWhite, iris, m.has(GlowEyes), m.kind.accent);
    }
    // Brows, heavier on male faces; lashes of colour on female ones.
    const Colour brow = shade(skin, 0.55f);
    for (int side : {-1, 1}) {
        const int x = side < 0 ? cx - spread - 1 : cx + spread;
        if (!m.part.female)
            g.set(x, front, eyeZ + 2, brow);
        else
            g.set(x + side, front, eyeZ + 1, shade(m.kind.second, 0.8f));
    }
    // Nose and mouth.
    if (m.has(Snout)) {
        roundedBox(g, cx - 2, front - 1, 1, cx + 2, n, eyeZ, shade(skin, 1.08f));
        g.set(cx - 1, front, eyeZ - 1, colours::black);
        g.set(cx, front, eyeZ - 1, colours::black);
    } else if (m.has(Beak)) {
        g.box(cx - 1, front, eyeZ - 2, cx + 1, n, eyeZ, m.kind.accent);
    } else {
        g.set(cx - (v % 2), front, eyeZ - 1, shade(skin, 0.85f));
        // A wide mouth leaves two voxels free on each side: with n 10 it is six wide, from x 2 to
        // 7. Its row is held at 1 or above because row 0 is the front edge that roundedBox cuts
        // away.
        const int mouthWidth = m.has(WideMouth) ? n - 4 : 2 + (v % 2);
        for (int x = cx - mouthWidth / 2; x < cx - mouthWidth / 2 + mouthWidth; ++x)
            g.set(x, front, eyeZ - 3 < 1 ? 1 : eyeZ - 3, m.part.female ? Colour{200, 80, 90} : colours::mouth);
    }
    if (m.has(Tusks))
        for (int x : {cx - 2, cx + 1})
            g.set(x, front, 1, colours::bone), g.set(x, front, 2, colours::bone);
    if (m.has(Horns))
        for (int x : {1, n - 2}) {
            g.set(x, n / 2, n - 1, m.kind.accent);
            g.set(x, n / 2, n - 2, m.kind.accent);
        }
    // Painted after the mouth and up to its row, so a beard hides it: with eyeZ 5 the beard fills
    // z 0 to 2 and the mouth was at 2.
    if (m.has(Beard) && !m.part.female)
        g.box(1, front - 1, 0, n - 1, n, eyeZ - 2, shade(m.kind.second, 0.9f + 0.05f * float(v % 3)));
    if (m.has(Hat) || m.has(Hood) || m.has(Helmet) || m.has(Crown)) {
        // One colour is chosen in the order crown, helmet, then hat or hood. The slab painted with
        // it covers the two top layers, including horns drawn before.
        const Colour hat = m.has(Crown) ? m.kind.accent : m.has(Helmet) ? colours::steel : m.kind.second;
        g.box(0, 0, n - 2, n, n, n, hat);
        if (m.has(Hood))
            g.box(0, 0, eyeZ - 1, n, 2, n, hat), g.box(0, 0, 0, 1, n - 2, n, hat), g.box(n - 1, 0, 0, n, n - 2, n, hat);
        if (m.has(Crown))
            for (int x = 0; x < n; x += 2)
                g.set(x, 0, n - 1, m.kind.accent), g.set(x, n - 1, n - 1, m.kind.accent);
    }
    if (m.has(Leaves))
        for (int x = cx - 2; x < cx + 2; ++x)
            g.set(x, n / 2, n - 1, colours::leaf), g.set(x + (x % 2), n / 2 + 1, n - 1, colours::darkLeaf);
    // The band covers the eye rows, so the eyes have to be painted again after it.
    if (m.has(Stripes))
        g.box(1, front, eyeZ - 1, n - 1, n, eyeZ + 2, m.kind.second), eyePair(g, front, eyeZ, cx, spread,
                                                                              colours::eyeWhite, iris, false, iris);
}

// Hair is drawn tinted by the creature's hair colour, so it is made light.
void hair(Maker& m, int n)
{
    VoxelGrid& g = m.g;
    const Colour light{232, 228, 222};
    // Variants 1 to 6 give styles 0 to 5, and 7 starts over. The style sets fringe length and
    // spacing, and styles 3, 4 and 5 add a shape of their own.
    const int style = (m.part.variant - 1) % 6;
    // A cap over the head with a fringe; longer at the back for female cuts.
    g.box(0, 0, n - 3, n, n, n, light);
    // The back and side walls leave the front open below the cap, so the face stays visible.
    g.box(0, 0, n / 2, n, 2, n, shade(light, 0.92f));
    g.box(0, 0, n / 2, 1, n - 2, n, shade(light, 0.95f));
    g.box(n - 1, 0, n / 2, n, n - 2, n, shade(light, 0.95f));
    // One to three rows, the top one lying on the cap's lowest row: style 2 covers z 7 to 9 with n
    // 12, so two rows hang free. Odd styles step by two and leave gaps between strands.
    const int fringe = 1 + style % 3;
    for (int x = 1; x < n - 1; x += 1 + (style % 2))
        g.box(x, n - 1, n - 2 - fringe, x + 1, n, n - 2, shade(light, 0.9f));
    // Reaches down to z 0 and overlaps the back wall at n / 2, so no gap opens between them.
    if (m.part.female || style == 3)
        g.box(0, 0, 0, n, 2, n / 2 + 1, shade(light, 0.9f));
    if (style == 4)
        g.box(n / 2 - 1, 0, n, n / 2 + 1, n - 2, n, light), g.box(n / 2 - 1, 1, n - 1, n / 2 + 1, n - 1, n, light);
    if (style == 5)
        g.ellipsoid(n / 2.0f, 1.0f, n - 2.0f, 2.0f, 2.0f, 2.0f, light);
    g.marker(n / 2, n / 2, 0, 0); // where the hair sits on the head
}

// Draws only the lit eyes, without a head. Since glow is passed as true, both voxels of each eye
// take the accent colour and the white is unused.
void eyes(Maker& m, int n)
{
    VoxelGrid& g = m.g;
    eyePair(g, n - 1, n / 2, n / 2, 1, colours::eyeWhite, m.kind.accent, true, m.kind.accent);
    g.marker(n / 2, n / 2, n / 2, 2); // the point between the eyes
}

// The strap runs along the back and both sides at one height, and the front carries only the
// patch. With n 12 that patch covers x 7 to 9 and z 5 to 7, on one side of the middle.
void eyePatch(Maker& m, int n)
{
    VoxelGrid& g = m.g;
    const Colour strap{40, 34, 30};
    g.box(0, 0, n / 2 + 1, n, 1, n / 2 + 2, strap);
    g.box(0, 0, n / 2 + 1, 1, n, n / 2 + 2, strap);
    g.box(n - 1, 0, n / 2 + 1, n, n, n / 2 + 2, strap);
    g.box(n / 2 + 1, n - 1, n / 2 - 1, n / 2 + 4, n, n / 2 + 2, strap);
    g.marker(n / 2 + 2, n - 2, n / 2, 0);
}

// Builds the torso in the clothing colour, with skin showing only in the inner part of the top
// layer. The belt is a plain box, so it also fills the corners that roundedBox cut at that height.
void personBody(Maker& m, int w, int d, int h)
{
    VoxelGrid& g = m.g;
    roundedBox(g, 0, 0, 0, w, d, h, m.kind.second);
    g.box(1, 1, h - 1, w - 1, d - 1, h, m.kind.skin); // the neck
    g.box(0, 0, h / 3, w, d, h / 3 + 1, shade(m.kind.second, 0.6f)); // belt
    g.set(w / 2, d - 1, h / 3, m.kind.accent);
    // Every second layer from 1, stopping below h - 1 so that the neck keeps its skin colour.
    if (m.has(Stripes))
        for (int z = 1; z < h - 1; z += 2)
            g.box(0, 0, z, w, d, z + 1, shade(m.kind.second, 0.7f));
    if (m.has(Shell))
        g.ellipsoid(w / 2.0f, d * 0.3f, h * 0.6f, w * 0.55f, d * 0.45f, h * 0.5f, m.kind.accent);
    if (m.part.female)
        g.box(1, d - 1, h / 2, w - 1, d, h - 2, shade(m.kind.second, 1.1f));
}

// Features come from the kind, but words left in the name can add a shell or a row of spikes to a
// body whose kind lacks them.
void animalBody(Maker& m, int w, int d, int h)
{
    VoxelGrid& g = m.g;
    g.ellipsoid(w / 2.0f, d / 2.0f, h / 2.0f, w / 2.0f, d / 2.0f, h / 2.0f, m.kind.skin);
    g.box(1, 2, 0, w - 1, d - 2, 2, m.kind.second); // belly
    if (m.has(Spots))
        for (int i = 0; i < 8; ++i) {
            // Each spot takes its place from the seed, shifted three bits further per spot, so the
            // pattern repeats for the same seed. The multiplication is unsigned and may wrap. With
            // eight spots the largest shift is 21; beyond eleven spots it would reach 33, which is
            // undefined for 32 bits.
            const uint32_t r = (m.seed >> (i * 3)) ^ uint32_t(i * 2654435761u);
            g.set(int(r % uint32_t(w)), int((r >> 8) % uint32_t(d)), h - 1 - int((r >> 16) % 2), m.kind.second);
        }
    // The filled test keeps stripes within the rounded outline, since setting a whole row would
    // leave voxels beside the body.
    if (m.has(Stripes))
        for (int y = 1; y < d; y += 3)
            for (int x = 0; x < w; ++x)
                if (g.filled(x, y, h - 1) || g.filled(x, y, h - 2))
                    g.set(x, y, h - 1, m.kind.second), g.set(x, y, h - 2, m.kind.second);
    if (m.has(Shell) || nameHas(m.part.rest, "shell"))
        g.ellipsoid(w / 2.0f, d / 2.0f, h * 0.7f, w / 2.0f + 0.5f, d / 2.0f, h * 0.45f, m.kind.second);
    if (m.has(Mane) && !m.part.female)
        g.box(0, d - 3, h / 3, w, d, h, shade(m.kind.second, 1.0f));
    if (nameHas(m.part.rest, "spike") || nameHas(m.part.rest, "crest"))
        for (int y = 2; y < d - 2; y += 2)
            g.set(w / 2, y, h - 1, m.kind.accent), g.set(w / 2, y, h - 2, m.kind.accent);
}

// The skull stops three slices short of the grid's depth, leaving room for a trunk, beak or snout,
// of which only the first in that order is drawn. With d 11 the skull fills y 0 to 7, front is 7,
// and 8 to 10 are free.
void animalHead(Maker& m, int w, int d, int h)
{
    VoxelGrid& g = m.g;
    const Colour skin = m.kind.skin;
    roundedBox(g, 0, 0, 0, w, d - 3, h, skin);
    const int front = d - 4;
    if (m.has(Trunk)) {
        g.box(w / 2 - 1, front, 0, w / 2 + 1, d, 3, shade(skin, 0.95f));
        g.box(w / 2 - 1, d - 1, 0, w / 2 + 1, d, 1, shade(skin, 0.8f));
    } else if (m.has(Beak)) {
        g.box(w / 2 - 1, front, h / 2 - 2, w / 2 + 1, d, h / 2, m.kind.accent);
    } else if (m.has(Snout)) {
        roundedBox(g, 1, front, 0, w - 1, d, h / 2, shade(skin, 1.1f));
        g.set(w / 2 - 1, d - 1, h / 2 - 1, colours::black);
        g.set(w / 2, d - 1, h / 2 - 1, colours::black);
    }
    // The spread depends on width to keep the eyes off the cut side edges: width 8 puts them at x
    // 1 and 6, width 6 at 1 and 4. A spread of 2 on the narrow head would land on x 0 and 5.
    eyePair(g, front, h / 2 + 1, w / 2, w > 7 ? 2 : 1, colours::eyeWhite, colours::pupil, m.has(GlowEyes),
            m.kind.accent);
    if (m.has(Tusks))
        for (int x : {1, w - 2})
            g.box(x, front, 0, x + 1, d, 1, colours::bone);
    if (m.has(BigEars))
        for (int x : {0, w - 1})
            g.box(x, 1, h / 2, x + 1, 4, h, shade(skin, 0.9f));
    if (m.has(PointedEars))
        for (int x : {1, w - 2})
            g.set(x, 2, h - 1, skin), g.set(x, 2, h - 2, skin);
    if (m.has(Horns) || nameHas(m.part.rest, "horn"))
        for (int x : {1, w - 2})
            g.box(x, 2, h - 2, x + 1, 3, h, m.kind.accent);
    if (m.has(Mane) && !m.part.female)
        g.box(0, 0, 0, w, 2, h, shade(m.kind.second, 1.0f));
}

// The end colour fills the whole bottom layer as a square. On a 3 by 3 limb the rounded block has
// just the centre voxel there, so the box supplies the other eight.
void limb(Maker& m, int w, int d, int h, Colour c, Colour end)
{
    VoxelGrid& g = m.g;
    roundedBox(g, 0, 0, 0, w, d, h, c);
    g.box(0, 0, 0, w, d, 1, end);
}

void hand(Maker& m, int n)
{
    VoxelGrid& g = m.g;
    roundedBox(g, 0, 0, 0, n, n, n, m.kind.skin);
    // This is an edge voxel that roundedBox left empty, so setting it makes the thumb stand out.
    g.set(n - 1, n - 1, n / 2, shade(m.kind.skin, 0.9f)); // the thumb
}

void foot(Maker& m, int w, int d, int h, Colour shoe)
{
    VoxelGrid& g = m.g;
    roundedBox(g, 0, 0, 0, w, d, h, shoe);
    g.box(0, 0, 0, w, d, 1, shade(shoe, 0.6f));
}

void tail(Maker& m, int w, int d)
{
    VoxelGrid& g = m.g;
    for (int y = 0; y < d; ++y) {
        // The radius grows toward the body and reaches w / 2 at the last slice. For w 3 and d 7 it
        // would be 0.375 at y 0, which the floor lifts to 0.6 so that the tip does not thin away,
        // and it is 1.5 at y 6.
        const float r = std::max(0.6f, (w / 2.0f) * float(y + 2) / float(d + 1));
        g.cylinderY(w / 2.0f, w / 2.0f, y, y + 1, r, y < 2 ? shade(m.kind.second, 1.0f) : m.kind.skin);
    }
    if (nameHas(m.part.rest, "spike"))
        for (int y = 0; y < d; y += 2)
            g.set(w / 2, y, w - 1, m.kind.accent);
}

void wing(Maker& m, int w, int h)
{
    VoxelGrid& g = m.g;
    const bool insect = m.kind.plan == BodyPlan::Insect;
    const Colour membrane = insect ? Colour{210, 230, 240} : m.kind.skin;
    for (int x = 0; x < w; ++x) {
        // The upper edge falls with the square of x while the lower one rises a voxel every three
        // columns, so the wing narrows outward. At w 10 and h 8, column 0 spans z 0 to 7 and
        // column 9 only z 3.
        const int top = h - 1 - (x * x) / (w * 2);
        for (int z = std::max(0, x / 3); z <= top; ++z)
            g.set(x, 0, z, (z == top || x == 0) ? shade(membrane, 0.75f) : membrane);
    }
    if (!insect)
        for (int x = 0; x < w; x += 3)
            g.set(x, 0, std::max(0, x / 3), m.kind.second);
}

// Each case sizes its grid and then passes the same numbers to the drawing function; the two must
// be changed together.
VoxelGrid build(const PartName& part, const CreatureKind& kind, uint32_t seed)
{
    const BodyPlan plan = kind.plan;
    const bool giant = plan == BodyPlan::Giant;
    const bool four = plan == BodyPlan::FourLegs;
    const bool small = plan == BodyPlan::Bird || plan == BodyPlan::Insect;
    auto make = [&](int x, int y, int z) {
        VoxelGrid g(x, y, z, seed);
        g.setGrain(4);
        return g;
    };
    switch (part.part) {
    case Part::Head: {
        if (plan == BodyPlan::Person || plan == BodyPlan::Bones || plan == BodyPlan::Aquatic ||
            plan == BodyPlan::Sprout || giant) {
            const int n = giant ? 12 : plan == BodyPlan::Sprout ? 10 : 10;
            VoxelGrid g = make(n, n, n);
            Maker m{g, kind, part, seed};
            if (plan == BodyPlan::Sprout) {
                g.ellipsoid(n / 2.0f, n / 2.0f, n / 2.0f - 0.5f, n / 2.0f, n / 2.0f, n / 2.0f - 0.5f, kind.skin);
                eyePair(g, n - 2, n / 2, n / 2, 1, colours::eyeWhite, colours::pupil, false, kind.accent);
                for (int x = n / 2 - 2; x < n / 2 + 2; ++x)
                    g.set(x, n / 2, n - 1, kind.second), g.set(x - 1 + (x % 2) * 2, n / 2 - 1, n - 1, kind.second);
                return g;
            }
            personHead(m, n);
            // Runs last because withEars copies the finished head. The result is two voxels wider
            // than the head that personHead drew.
            if (kind.features & (PointedEars | BigEars))
                return withEars(g, kind);
            return g;
        }
        VoxelGrid g = small ? make(6, 8, 6) : make(8, 11, 8);
        Maker m{g, kind, part, seed};
        animalHead(m, g.sizeX(), g.sizeY(), g.sizeZ());
        return g;
    }
    case Part::Hair: {
        VoxelGrid g = make(12, 12, 11);
        Maker m{g, kind, part, seed};
        hair(m, 12);
        return g;
    }
    case Part::Eyes: {
        const int n = giant ? 12 : small ? 6 : 10;
        // One slice deeper than n, so the two voxels set below at y = n stand in front of the
        // eyes, at the same x as the pair eyes draws.
        VoxelGrid g = make(n, n + 1, n);
        Maker m{g, kind, part, seed};
        eyes(m, n + 1 > n ? n : n);
        g.set(n / 2 - 2, n, n / 2, kind.accent);
        g.set(n / 2 + 1, n, n / 2, kind.accent);
        return g;
    }
    case Part::EyePatch: {
        VoxelGrid g = make(12, 12, 12);
        Maker m{g, kind, part, seed};
        eyePatch(m, 12);
        return g;
    }
    case Part::Body: {
        Colour fix = kind.second;
        Colour named;
        if (colourOfWord(part.rest, named))
            fix = named;
        CreatureKind k = kind;
        // fix starts as the kind's second colour, so a difference means the name gave a colour, as
        // in a body followed by "blue". The colour goes into skin of a copy, since kind is const,
        // and skin is the main colour of animalBody and of the Sprout ball.
        if (fix.r != kind.second.r || fix.g != kind.second.g || fix.b != kind.second.b)
            k.skin = fix;
        if (four) {
            VoxelGrid g = make(10, 16, 10);
            Maker m{g, k, part, seed};
            animalBody(m, 10, 16, 10);
            return g;
        }
        if (small || plan == BodyPlan::Aquatic) {
            VoxelGrid g = make(8, 11, 8);
            Maker m{g, k, part, seed};
            animalBody(m, 8, 11, 8);
            return g;
        }
        if (plan == BodyPlan::Sprout) {
            VoxelGrid g = make(8, 8, 8);
            g.ellipsoid(4, 4, 4, 4, 4, 4, k.skin);
            return g;
        }
        const int w = giant ? 16 : 10, d = giant ? 10 : 6, h = giant ? 14 : 10;
        VoxelGrid g = make(w, d, h);
        Maker m{g, k, part, seed};
        personBody(m, w, d, h);
        // Cuts slots one voxel deep into the back, at z 2, 4, 6 and 8 for a height of 10. The belt
        // at z 3 stays whole.
        if (plan == BodyPlan::Bones)
            for (int z = 2; z < h - 1; z += 2)
                g.clearBox(1, 0, z, w - 1, 1, z + 1);
        return g;
    }
    case Part::Hand: {
        // For four-legged kinds hands and feet are both legs, with the same size and colours here
        // as under Foot, so the two should change together.
        if (four) {
            VoxelGrid g = make(3, 3, 8);
            Maker m{g, kind, part, seed};
            limb(m, 3, 3, 8, kind.skin, shade(kind.second, 0.7f));
            return g;
        }
        // A bird's hand is a small wing, drawn by the function that also serves Part::Wing.
        if (plan == BodyPlan::Bird) {
            VoxelGrid g = make(8, 1, 6);
            Maker m{g, kind, part, seed};
            wing(m, 8, 6);
            return g;
        }
        const int n = giant ? 7 : small ? 3 : 4;
        VoxelGrid g = make(n, n, n);
        Maker m{g, kind, part, seed};
        hand(m, n);
        if (plan == BodyPlan::Insect && kind.features & Shell)
            g.box(0, n - 1, n - 1, n, n, n, kind.accent);
        return g;
    }
    case Part::Foot: {
        if (four) {
            VoxelGrid g = make(3, 3, 8);
            Maker m{g, kind, part, seed};
            limb(m, 3, 3, 8, kind.skin, shade(kind.second, 0.7f));
            if (nameHas(part.rest, "claw"))
                g.set(1, 2, 0, colours::bone);
            return g;
        }
        if (small) {
            VoxelGrid g = make(3, 4, 4);
            Maker m{g, kind, part, seed};
            limb(m, 1, 1, 4, kind.accent, kind.accent);
            g.box(0, 0, 0, 3, 4, 1, kind.accent);
            return g;
        }
        const int w = giant ? 7 : 4, d = giant ? 9 : 6, h = giant ? 5 : 3;
        VoxelGrid g = make(w, d, h);
        Maker m{g, kind, part, seed};
        // Only the Person plan wears shoes, in a darker clothing colour; the other plans that get
        // here show bare skin.
        foot(m, w, d, h, plan == BodyPlan::Person ? shade(kind.second, 0.7f) : kind.skin);
        return g;
    }
    case Part::Arm: {
        const int w = giant ? 6 : 5, h = giant ? 10 : 8;
        VoxelGrid g = make(w, w, h);
        Maker m{g, kind, part, seed};
        limb(m, w, w, h, kind.skin, kind.second);
        g.box(0, 0, h - 2, w, w, h, kind.second);
        return g;
    }
    case Part::Tail: {
        VoxelGrid g = make(3, four ? 9 : 7, 3);
        Maker m{g, kind, part, seed};
        tail(m, 3, g.sizeY());
        return g;
    }
    case Part::Wing: {
        VoxelGrid g = make(giant || four ? 16 : 10, 1, giant || four ? 12 : 8);
        Maker m{g, kind, part, seed};
        wing(m, g.sizeX(), g.sizeZ());
        return g;
    }
    case Part::Shell: {
        VoxelGrid g = make(9, 9, 9);
        g.ellipsoid(4.5f, 4.5f, 4.5f, 4.5f, 4.5f, 4.5f, kind.second);
        for (int r = 1; r < 4; ++r)
            g.cylinderY(4.5f, 4.5f, 8, 9, float(r) * 1.2f, r % 2 ? kind.skin : kind.second);
        return g;
    }
    }
    // Reached only by a Part value without a case above, which would give an empty one-voxel grid.
    return make(1, 1, 1);
}

} // namespace

// Returns nullopt for a name without a part word and for hair on a plan that wears none. The hair
// test uses the kind found from the name, before a human may replace it below.
std::optional<VoxelGrid> makeCreaturePart(const std::string& name)
{
    const std::optional<PartName> part = parsePartName(name);
    if (!part)
        return std::nullopt;
    CreatureKind kind = creatureKindOf(part->creature);
    // An animal's hair is a crafting material, not a haircut.
    if (part->part == Part::Hair && kind.plan != BodyPlan::Person && kind.plan != BodyPlan::Aquatic &&
        kind.plan != BodyPlan::Bones)
        return std::nullopt;
    Colour named;
    if (part->creature.empty()) {
        // The common bodies, hands and feet every people's race shares:
        // bodies differ by their clothes.
        kind = creatureKindOf("human");
        const Colour clothes[] = {{120, 90, 60}, {60, 90, 150}, {140, 50, 50}, {70, 120, 70}, {150, 130, 90}};
        // Variants 1 to 5 take the colours in order and 6 starts over; the max makes variant 0 use
        // the first one too.
        kind.second = clothes[size_t(std::max(0, part->variant - 1)) % 5];
    } else if (!*kind.key && colourOfWord(part->creature, named)) {
        // Reached when the kind found has an empty key and the creature words give a colour: the
        // part becomes a human one with that skin.
        kind = creatureKindOf("human");
        kind.skin = named;
    }
    // The seed comes from the full name, not just the creature, so variants of one creature are
    // seeded separately.
    return build(*part, kind, nameSeed(name));
}

} // namespace model_pack
