/*
 * Turns a name such as stone-wall-window into a coloured voxel model, or into nullopt when no rule
 * here matches it. makeBuildingPart splits the name into words: a first word found in the style
 * table picks the colours, and the second picks the shape. Names this leaves over go to
 * wholeBuilding, which tries its tests from top to bottom. makeIcon is a separate entry for round
 * badges. Many shapes start as solid boxes that are then cut open, and later boxes overwrite
 * earlier ones, so the order of calls is part of the shape. House sizes and broken ruin edges come
 * from nameSeed(name).
 */
#include "palette.h"
#include "recipes.h"
#include "shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace model_pack {

namespace {

struct Style {
    const char* name;
    Colour wall, trim, roof, floor;
    // Read by wall and roof, which then pass their grid to breakUp; bases, floors, stairs and arcs
    // of a ruin style stay whole.
    bool ruin;
};

// Rows are found by name, except that wholeBuilding takes styles[1] for entrance-stairs, so stone
// has to stay the second row.
constexpr Style styles[] = {
    {"framework", {236, 226, 200}, {110, 70, 40}, {170, 60, 40}, {150, 110, 70}, false},
    {"stone", {150, 150, 146}, {100, 100, 98}, {90, 90, 110}, {120, 120, 116}, false},
    {"whitewood", {230, 226, 214}, {170, 150, 120}, {60, 110, 150}, {190, 170, 140}, false},
    {"clay", {200, 120, 80}, {150, 90, 60}, {170, 80, 50}, {180, 130, 90}, false},
    {"whiteclay", {238, 232, 220}, {200, 180, 150}, {70, 130, 190}, {220, 210, 190}, false},
    {"orchouse", {120, 90, 60}, {70, 50, 36}, {110, 60, 40}, {100, 80, 60}, false},
    {"undeadhouse", {90, 90, 100}, {60, 56, 70}, {60, 50, 80}, {70, 70, 80}, false},
    {"lava", {60, 50, 50}, {230, 90, 30}, {40, 36, 36}, {80, 60, 56}, false},
    {"cemetery", {130, 130, 130}, {90, 90, 96}, {70, 70, 80}, {110, 110, 110}, false},
    {"antiqueruin", {226, 220, 200}, {190, 180, 160}, {210, 200, 180}, {200, 190, 170}, true},
    {"jungleruin", {120, 140, 100}, {80, 110, 60}, {100, 120, 90}, {110, 120, 90}, true},
    {"desertruin", {220, 190, 130}, {190, 150, 100}, {210, 180, 120}, {200, 170, 120}, true},
    {"demonruin", {100, 40, 40}, {60, 30, 30}, {80, 30, 30}, {90, 50, 50}, true},
    {"nordicruin", {140, 150, 160}, {100, 110, 120}, {110, 120, 130}, {120, 130, 136}, true},
    {"wood", {150, 100, 60}, {100, 66, 40}, {120, 70, 40}, {140, 96, 60}, false},
};

// Exact match on the whole word. The pointer leads into the constant table, so it stays valid and
// nobody frees it.
const Style* styleOf(const std::string& word)
{
    for (const Style& s : styles)
        if (word == s.name)
            return &s;
    return nullptr;
}

// Building parts are one storey of one 16-block cell: walls 16 wide, 12
// high, 2 thick; floors and bases 16 × 16.
constexpr int cell = 16, storey = 12;

void breakUp(VoxelGrid& g, uint32_t seed)
{
    // Ruins lose voxels along their top edge.
    for (int x = 0; x < g.sizeX(); ++x) {
        // The multiplication comes before the xor, which gives each column its own bits. At x = 0
        // the product is 0, so a seed of 24576 gives h = 3 and a cut of 3: in a grid 12 high,
        // layers 9 to 11 go, through the full depth.
        const uint32_t h = (seed ^ uint32_t(x) * 2654435761u) >> 13;
        const int cut = int(h % 4u);
        for (int y = 0; y < g.sizeY(); ++y)
            for (int z = g.sizeZ() - cut; z < g.sizeZ(); ++z)
                g.clear(x, y, z);
    }
}

// Fills a plain panel, adds trim on both sides and the top, then cuts or adds what the piece asks
// for. An empty or unknown piece leaves the plain panel.
VoxelGrid wall(const Style& s, const std::string& piece, const std::string& name)
{
    const bool balcony = piece == "balcony";
    // The panel takes y 0 and 1; a balcony needs four more voxels in front of it for its platform.
    VoxelGrid g = newGrid(cell, balcony ? 6 : 2, storey, name);
    g.box(0, 0, 0, cell, 2, storey, piece == "indoor" ? shade(s.wall, 1.08f) : s.wall);
    g.box(0, 0, 0, 1, 2, storey, s.trim);
    g.box(cell - 1, 0, 0, cell, 2, storey, s.trim);
    g.box(0, 0, storey - 1, cell, 2, storey, s.trim);
    if (piece == "window" || piece == "balcony") {
        // Both layers are cleared, so the opening goes right through: x 5 to 10, z 4 to 8. The
        // sill sits just below, at z 3.
        g.clearBox(5, 0, 4, 11, 2, 9);
        g.box(5, 0, 3, 11, 2, 4, s.trim);
    }
    if (piece == "door") {
        g.clearBox(6, 0, 0, 10, 2, 8);
        g.box(5, 0, 8, 11, 2, 9, s.trim);
    }
    if (balcony) {
        // The platform lies level with the sill at z 3. Posts stand on its outer edge at x 3, 5,
        // 7, 9 and 11, and the rail joins their tops at z 6.
        g.box(3, 2, 3, 13, 6, 4, s.floor);
        for (int x = 3; x < 13; x += 2)
            g.box(x, 5, 4, x + 1, 6, 6, s.trim);
        g.box(3, 5, 6, 13, 6, 7, s.trim);
    }
    if (piece == "lamp") {
        // The lamp replaces voxels of the panel's outer layer (y 1) and does not stick out, so the
        // grid can stay 2 deep. The flame hangs under the iron.
        g.box(7, 2 - 1, 7, 9, 2, 8, colours::iron);
        g.set(7, 1, 6, colours::flame);
        g.set(8, 1, 6, colours::flame);
    }
    // Runs last, so that the trim along the top crumbles too. At most three layers go, down to z
    // 9, which leaves a balcony rail at z 6 untouched.
    if (s.ruin)
        breakUp(g, nameSeed(name));
    return g;
}

// Variant 3 is a flat slab with a notched edge on two sides, 2 a stepped pyramid, and any other
// value a gable.
VoxelGrid roof(const Style& s, int variant, const std::string& name)
{
    const int h = variant == 3 ? 4 : 9;
    VoxelGrid g = newGrid(cell, cell, h, name);
    if (variant == 3) {
        g.box(0, 0, 0, cell, cell, 1, s.roof);
        for (int x = 0; x < cell; x += 2)
            g.box(x, 0, 1, x + 1, 1, 2, s.trim), g.box(x, cell - 1, 1, x + 1, cell, 2, s.trim);
    } else if (variant == 2) {
        // Each layer is one voxel further in on all sides: 16 wide at k = 0, 14 at k = 1, down to
        // 2 at k = 7. Odd layers are darker so that the steps show.
        for (int k = 0; k < 8; ++k)
            g.box(k, k, k, cell - k, cell - k, k + 1, k % 2 ? shade(s.roof, 0.9f) : s.roof);
    } else {
        gableRoof(g, 0, 0, cell, cell, 0, s.roof, s.trim);
    }
    if (s.ruin)
        breakUp(g, nameSeed(name));
    return g;
}

VoxelGrid stairs(const Style& s, int height, const std::string& name)
{
    VoxelGrid g = newGrid(cell, cell, height, name);
    // Each step is solid from the ground up. Its end uses the same integer division as the next
    // one's start, so no gap opens and the last step ends at y 16. With height 12 the treads run 0
    // to 1, 1 to 2, 2 to 4, so they are one or two voxels deep.
    for (int step = 0; step < height; ++step)
        g.box(4, step * cell / height, 0, 12, (step + 1) * cell / height, step + 1, step % 2 ? s.floor : s.trim);
    return g;
}

VoxelGrid arc(const Style& s, const std::string& name)
{
    VoxelGrid g = newGrid(cell, 3, storey, name);
    for (int z = 0; z < storey; ++z)
        for (int x = 0; x < cell; ++x) {
            // Tests voxel centres against half an ellipse standing on the ground, 5 half-wide and
            // 8 high. At z 0, x 3 gives dx = -0.9 and stays open, while x 2 gives -1.1 and is
            // filled, so the opening is 10 wide at its foot.
            const float dx = (x + 0.5f - cell / 2.0f) / 5.0f, dz = (z + 0.5f) / 8.0f;
            if (dx * dx + dz * dz > 1.0f)
                g.box(x, 0, z, x + 1, 3, z + 1, (x + z) % 3 ? s.wall : s.trim);
        }
    return g;
}

// A whole house: walls, door, windows and a gable roof, sized by its kind.
VoxelGrid house(int w, int d, int wallHeight, Colour wallColour, Colour trim, Colour roofColour,
                const std::string& name)
{
    // Adds room above the walls for the gable, which grows with the width: 10 layers for a house
    // 18 wide.
    const int roofHeight = w / 2 + 1;
    VoxelGrid g = newGrid(w, d, wallHeight + roofHeight, name);
    g.box(0, 0, 0, w, d, wallHeight, wallColour);
    // Hollows the solid block but keeps layer 0 as the floor, which the next box recolours
    // together with the foot of the walls.
    g.clearBox(1, 1, 1, w - 1, d - 1, wallHeight);
    g.box(0, 0, 0, w, d, 1, trim);
    for (int x : {0, w - 1})
        for (int y : {0, d - 1})
            g.box(x, y, 0, x + 1, y + 1, wallHeight, trim);
    g.clearBox(w / 2 - 2, d - 1, 1, w / 2 + 2, d, 7);
    // Windows are 3 wide and start every 7 voxels, cut in the front and the back wall alike. One
    // whose middle is within 3 of the door's centre is left out: with w = 24, those at x 3 and 17
    // are cut and the one at 10 is skipped.
    for (int x = 3; x + 3 < w; x += 7)
        if (std::abs(x + 1 - w / 2) > 3)
            g.clearBox(x, d - 1, 4, x + 3, d, 7), g.clearBox(x, 0, 4, x + 3, 1, 7);
    gableRoof(g, 0, 0, w, d, wallHeight, roofColour, trim);
    return g;
}

VoxelGrid tower(int w, int h, Colour wallColour, Colour roofColour, const std::string& name)
{
    VoxelGrid g = newGrid(w, w, h + w / 2 + 2, name);
    const float c = w / 2.0f;
    g.cylinderZ(c, c, 0, h, c, wallColour);
    // Hollowing starts at z 1 to leave a floor, and the smaller radius leaves a wall about 1.5
    // voxels thick.
    for (int z = 1; z < h; ++z)
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - c;
                if (dx * dx + dy * dy <= (c - 1.5f) * (c - 1.5f))
                    g.clear(x, y, z);
            }
    // The cone loses one voxel of radius per layer. On the last layer the radius would reach 0, so
    // 0.6 keeps a tip there.
    for (int k = 0; k < w / 2 + 2; ++k)
        g.cylinderZ(c, c, h + k, h + k + 1, std::max(0.6f, c + 1.0f - k), roofColour);
    for (int z = 6; z < h - 2; z += 6)
        g.clearBox(int(c) - 1, w - 2, z, int(c) + 1, w, z + 2);
    return g;
}

// The caller must pass at least one word, since words[0] is read unchecked. Full names are tested
// before the general first words that would also match them: frame-tower would otherwise become a
// house.
std::optional<VoxelGrid> wholeBuilding(const std::string& name, const std::vector<std::string>& words)
{
    const uint32_t seed = nameSeed(name);
    if (name == "white-castle-round-tower")
        return tower(20, 40, {236, 236, 230}, {60, 90, 170}, name);
    if (name == "frame-tower")
        return tower(14, 28, {236, 226, 200}, {170, 60, 40}, name);
    if (name == "building-stone-well" || name == "fountain") {
        VoxelGrid g = newGrid(12, 12, name == "fountain" ? 10 : 12, name);
        g.cylinderZ(6, 6, 0, 4, 6, colours::stone);
        // The water replaces the inside of the stone drum from z 1 up, which leaves a stone bottom
        // and a rim.
        g.cylinderZ(6, 6, 1, 4, 4.5f, colours::water);
        if (name == "fountain")
            g.cylinderZ(6, 6, 4, 8, 1, colours::stone), g.cylinderZ(6, 6, 8, 10, 2, colours::water);
        else
            g.box(1, 5, 4, 2, 7, 10, colours::wood), g.box(10, 5, 4, 11, 7, 10, colours::wood),
                gableRoof(g, 0, 3, 12, 9, 9, colours::wood, colours::darkWood);
        return g;
    }
    if (words[0] == "frame" || words[0] == "building" || words[0] == "antique") {
        const bool stilt = hasWord(words, "stilt");
        const bool antique = words[0] == "antique";
        // The seed gives an even width of 18 to 24 and an even depth of 16 to 20. A seed of 39 has
        // 39 % 4 = 3, so w = 24, and (39 >> 4) % 3 = 2, so d = 20.
        const int w = antique ? 24 : 18 + int(seed % 4) * 2, d = antique ? 30 : 16 + int((seed >> 4) % 3) * 2;
        const Colour wallColour = antique ? Colour{226, 220, 200} : colourOfName(name, {236, 226, 200});
        if (name == "building-stilt-path") {
            VoxelGrid g = newGrid(6, 32, 8, name);
            g.box(0, 0, 6, 6, 32, 7, colours::wood);
            for (int y = 2; y < 32; y += 8)
                g.box(0, y, 0, 1, y + 1, 6, colours::darkWood), g.box(5, y, 0, 6, y + 1, 6, colours::darkWood);
            return g;
        }
        VoxelGrid h = house(w, d, antique ? 14 : 10, wallColour, antique ? Colour{200, 190, 170} : colours::darkWood,
                            antique ? Colour{210, 200, 180} : Colour{170, 60, 40}, name);
        // A board over the door says what the building is for.
        int sign = -1;
        // The first word after words[0] that has a pictogram wins; a negative result means none
        // was found and the house gets no board.
        for (size_t i = 1; i < words.size() && sign < 0; ++i)
            sign = glyphOf(words[i]);
        if (sign >= 0 && !stilt) {
            h.box(w / 2 - 6, d - 1, 8, w / 2 + 7, d, 21, colours::darkWood);
            glyph(h, sign, w / 2 - 5, d - 1, 9, colours::lightWood);
        }
        if (!stilt)
            return h;
        // Copies the finished house six layers up into a taller grid, then puts a post near each
        // corner in the space below.
        VoxelGrid g = newGrid(w, d, h.sizeZ() + 6, name);
        for (int z = 0; z < h.sizeZ(); ++z)
            for (int y = 0; y < d; ++y)
                for (int x = 0; x < w; ++x)
                    if (h.filled(x, y, z))
                        g.set(x, y, z + 6, h.at(x, y, z));
        for (int x : {1, w - 2})
            for (int y : {1, d - 2})
                g.box(x, y, 0, x + 1, y + 1, 6, colours::darkWood);
        return g;
    }
    if ((words[0] == "entrance" && name != "entrance-stairs") || name == "overground-dungeon01" || name == "underground-dungeon01") {
        VoxelGrid g = newGrid(14, 10, 12, name);
        const Colour c = nameHas(name, "mine") ? colours::wood : nameHas(name, "barrow") ? colours::grass : colours::stone;
        g.box(0, 0, 0, 14, 10, 12, c);
        g.clearBox(4, 2, 1, 10, 10, 9);
        g.box(3, 9, 0, 11, 10, 10, shade(c, 0.7f));
        // The frame has just filled the front slice of the passage again, so the doorway is cut a
        // second time.
        g.clearBox(4, 9, 1, 10, 10, 9);
        g.box(4, 2, 0, 10, 10, 1, colours::darkStone);
        return g;
    }
    if (name == "stone-bridge") {
        VoxelGrid g = newGrid(10, 40, 12, name);
        for (int y = 0; y < 40; ++y) {
            const float t = (y - 20.0f) / 20.0f;
            // The deck follows a parabola: top is 8 at y 0, 10 at y 10 and 11 in the middle. With
            // the parapet on it, the highest voxel is at z 11, which just fits the grid of 12.
            const int top = 8 + int(std::lround(3.0f * (1.0f - t * t)));
            g.box(0, y, top - 3, 10, y + 1, top, colours::stone);
            g.box(0, y, top, 1, y + 1, top + 1, colours::darkStone);
            g.box(9, y, top, 10, y + 1, top + 1, colours::darkStone);
        }
        for (int y : {4, 35})
            g.box(1, y - 2, 0, 9, y + 2, 8, colours::stone);
        return g;
    }
    if (name == "landingplace") {
        VoxelGrid g = newGrid(16, 24, 6, name);
        g.box(0, 0, 4, 16, 24, 5, colours::wood);
        for (int x : {0, 15})
            for (int y = 0; y < 24; y += 6)
                g.box(x, y, 0, x + 1, y + 1, 6, colours::darkWood);
        return g;
    }
    if (name == "character-platform") {
        VoxelGrid g = newGrid(16, 16, 3, name);
        g.cylinderZ(8, 8, 0, 2, 8, colours::stone);
        g.cylinderZ(8, 8, 2, 3, 6, {190, 170, 120});
        return g;
    }
    if (name == "entrance-stairs")
        return stairs(styles[1], 6, name);
    if (stem(words[0]) == "carpet") {
        VoxelGrid g = newGrid(12, 16, 1, name);
        const Colour c = trailingNumber(words[0], 1) == 1 ? Colour{170, 40, 40} : trailingNumber(words[0], 1) == 2 ? Colour{40, 70, 150} : Colour{70, 120, 60};
        // All three boxes share the single layer, so their order makes the pattern: a border of 1,
        // a lighter band of 2, then the plain middle.
        g.box(0, 0, 0, 12, 16, 1, c);
        g.box(1, 1, 0, 11, 15, 1, shade(c, 1.3f));
        g.box(3, 3, 0, 9, 13, 1, c);
        return g;
    }
    if (words[0] == "palm") {
        VoxelGrid g = newGrid(5, 16, 5, name);
        for (int y = 0; y < 16; ++y) {
            // Integer division makes the leaf droop in steps: z is 4 up to y 7, 3 up to y 11, 2 at
            // y 12 and 13, and 1 at the tip.
            const int z = 4 - (y * y) / 64;
            g.set(2, y, std::max(0, z), colours::darkLeaf);
            if (y > 1 && y < 14)
                g.set(1, y, std::max(0, z), colours::leaf), g.set(3, y, std::max(0, z), colours::leaf);
            if (y > 3 && y < 12)
                g.set(0, y, std::max(0, z - 1), colours::leaf), g.set(4, y, std::max(0, z - 1), colours::leaf);
        }
        return g;
    }
    if (words[0] == "tile") {
        VoxelGrid g = newGrid(16, 16, 10, name);
        g.box(0, 0, 0, 16, 16, 1, colours::darkStone);
        g.box(0, 0, 0, 16, 1, 10, colours::stone);
        g.box(0, 0, 0, 1, 16, 10, colours::stone);
        if (words[1] != "room1")
            g.box(15, 0, 0, 16, 16, 10, colours::stone);
        if (words[1] == "entrance1")
            g.clearBox(6, 0, 1, 10, 1, 7);
        return g;
    }
    if (words.back() == "arc" && words.size() == 2) {
        const Colour c = colourOfName(words[0], colours::stone);
        // A style made on the spot for first words outside the table. arc reads just the wall and
        // trim colours, so the others are fillers.
        const Style s{"", words[0] == "palace" ? Colour{236, 226, 200} : c, shade(c, 0.8f), c, c, false};
        return arc(s, name);
    }
    if (name == "sphinx01") {
        VoxelGrid g = newGrid(16, 32, 18, name);
        g.box(2, 0, 0, 14, 26, 8, colours::sandstone);
        g.box(4, 20, 8, 12, 30, 18, colours::sandstone);
        // The coloured box covers the back of the head and is one voxel wider on each side; the
        // face from y 26 on stays sandstone for the eyes.
        g.box(3, 20, 12, 13, 26, 17, {60, 90, 160});
        g.box(2, 24, 0, 6, 32, 3, colours::sandstone), g.box(10, 24, 0, 14, 32, 3, colours::sandstone);
        g.set(6, 29, 14, colours::black), g.set(9, 29, 14, colours::black);
        return g;
    }
    if (name == "obelisk") {
        VoxelGrid g = newGrid(6, 6, 30, name);
        for (int z = 0; z < 30; ++z) {
            const int inset = z < 26 ? z / 13 : 1 + (z - 26);
            g.box(inset, inset, z, 6 - inset, 6 - inset, z + 1, z >= 27 ? colours::gold : colours::sandstone);
        }
        for (int z = 6; z < 22; z += 4)
            g.set(2, 5, z, {150, 110, 60});
        return g;
    }
    return std::nullopt;
}

} // namespace

std::optional<VoxelGrid> makeBuildingPart(const std::string& name)
{
    const std::vector<std::string> words = wordsOf(name);
    // Both styleOf below and wholeBuilding read words[0].
    if (words.empty())
        return std::nullopt;
    if (const Style* s = styleOf(words[0]); s && words.size() >= 2) {
        const std::string piece = words.size() >= 3 ? words[2] : "";
        const std::string kind = stem(words[1]);
        if (kind == "base") {
            VoxelGrid g = newGrid(cell, cell, 2, name);
            g.box(0, 0, 0, cell, cell, 2, s->trim);
            g.box(1, 1, 1, cell - 1, cell - 1, 2, s->floor);
            return g;
        }
        // Has to come before the plain floor test, which would match the same word and return
        // planks.
        if (kind == "floor" && piece == "stairs")
            return stairs(*s, storey, name);
        if (kind == "floor") {
            VoxelGrid g = newGrid(cell, cell, 1, name);
            for (int y = 0; y < cell; ++y)
                g.box(0, y, 0, cell, y + 1, 1, y % 4 == 0 ? shade(s->floor, 0.85f) : s->floor);
            return g;
        }
        if (kind == "wall")
            return wall(*s, piece, name);
        // The number at the end of the word picks the variant, held to 1 to 3, so roof7 becomes
        // the flat roof 3.
        if (kind == "roof")
            return roof(*s, std::clamp(trailingNumber(words[1], 1), 1, 3), name);
        if (kind == "arc")
            return arc(*s, name);
        if (kind == "entrance")
            return stairs(*s, 6, name);
    }
    // Also reached by names that start with a style but have no such piece: stone-bridge finds the
    // stone style, matches no kind, and is built here by its full name.
    return wholeBuilding(name, words);
}

std::optional<VoxelGrid> makeIcon(const std::string& name)
{
    const std::vector<std::string> words = wordsOf(name);
    if (words.size() < 2 || words[0] != "icon")
        return std::nullopt;
    int index = -1;
    for (size_t i = 1; i < words.size() && index < 0; ++i)
        index = glyphOf(words[i]);
    // Without a pictogram word the seed picks one of the glyphs 0 to 15, so the badge is not left
    // blank.
    if (index < 0)
        index = int(nameSeed(name) % 16u);
    Colour ink = colourOfName(name, {250, 220, 80});
    if (words[1] == "quest")
        ink = std::array<Colour, 5>{Colour{250, 220, 60}, {90, 200, 250}, {120, 230, 90}, {240, 120, 250},
                                    {250, 140, 60}}[size_t(std::clamp(trailingNumber(words[1], 1), 1, 5) - 1)];
    // A disc badge with the pictogram raised on its face (+y).
    VoxelGrid g = newGrid(13, 3, 13, name, 0);
    for (int z = 0; z < 13; ++z)
        for (int x = 0; x < 13; ++x) {
            const float dx = x - 6.0f, dz = z - 6.0f;
            // Squared distance from the middle voxel (6, 6): up to 30 is the dark face, up to 42
            // the rim. Along z 6, x 0 gives 36 and is rim, x 1 gives 25 and is face.
            if (dx * dx + dz * dz <= 42.0f)
                g.set(x, 0, z, dx * dx + dz * dz > 30.0f ? Colour{60, 50, 40} : Colour{40, 36, 44});
        }
    // Drawn in two layers in front of the disc at y 0, the outer one slightly lighter.
    glyph(g, index, 1, 1, 1, ink);
    glyph(g, index, 1, 2, 1, shade(ink, 1.1f));
    return g;
}

} // namespace model_pack
