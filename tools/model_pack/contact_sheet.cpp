/*
 * Builds sample scenes out of named models and draws them side by side in one PNG. person,
 * fourLegs and row merely list parts with their positions; assemble makes the models and merges
 * them into one grid. representativeModels collects the results, and writeContactSheet projects
 * each grid into its own square cell, with a depth buffer to decide which voxel is seen. The two
 * public functions share no state, so a caller can also pass a list of its own.
 */
#include "contact_sheet.h"

#include "recipes.h"
#include "tools/landscape_map/png_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace model_pack {

namespace {

struct Placed {
    std::string name;
    int x, y, z;        // where the model's lowest corner goes
    // All zero means no tint, so a part cannot be tinted pure black.
    Colour tint{0, 0, 0}; // hair is drawn multiplied by the hair colour
};

// Copies models into one grid at their places; later ones overwrite.
VoxelGrid assemble(const std::vector<Placed>& parts)
{
    // The bounds start inside out, so the first part sets them. The list must hold at least one
    // part: with none, the sizes below would come out negative.
    int lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {-(1 << 20), -(1 << 20), -(1 << 20)};
    std::vector<VoxelGrid> models;
    for (const Placed& p : parts) {
        // Kept in the order of parts, since the second pass pairs models[i] with parts[i]. The
        // reference m is dropped before the next push_back can move the vector's storage.
        models.push_back(makeModel(p.name));
        const VoxelGrid& m = models.back();
        const int at[3] = {p.x, p.y, p.z}, size[3] = {m.sizeX(), m.sizeY(), m.sizeZ()};
        for (int a = 0; a < 3; ++a)
            lo[a] = std::min(lo[a], at[a]), hi[a] = std::max(hi[a], at[a] + size[a]);
    }
    // Places may be negative, so everything is shifted by lo. In a person the hand at x -9 is the
    // lowest, so it starts at column 0 and the body at -5 starts at column 4.
    VoxelGrid out(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    for (size_t i = 0; i < parts.size(); ++i) {
        const VoxelGrid& m = models[i];
        for (int z = 0; z < m.sizeZ(); ++z)
            for (int y = 0; y < m.sizeY(); ++y)
                for (int x = 0; x < m.sizeX(); ++x)
                    if (m.filled(x, y, z)) {
                        const Colour c = m.at(x, y, z);
                        // True for pure red, green or blue: one channel is 255 and the sum leaves
                        // 0 for the others. The sum is taken as int, so it cannot wrap; yellow
                        // gives 510 and is kept as a colour.
                        const bool marker = (c.r == 255 || c.g == 255 || c.b == 255) && (c.r + c.g + c.b == 255);
                        const Colour t = parts[i].tint;
                        // Each channel is scaled by the tint, with 255 as full strength: 200 under
                        // a tint of 120 gives 200 * 120 / 255 = 94.
                        const Colour shown = (t.r || t.g || t.b) ? Colour{uint8_t(c.r * t.r / 255), uint8_t(c.g * t.g / 255),
                                                                          uint8_t(c.b * t.b / 255)}
                                                                   : c;
                        // A skipped marker leaves whatever an earlier part put at that place.
                        if (!marker)
                            out.set(parts[i].x - lo[0] + x, parts[i].y - lo[1] + y, parts[i].z - lo[2] + z, shown);
                    }
    }
    return out;
}

// A standing person: feet, body, hands at its sides, head and hair on top.
VoxelGrid person(const std::string& head, const std::string& hair, const std::string& body, const std::string& hand,
                 const std::string& foot, Colour hairColour = {120, 80, 40})
{
    std::vector<Placed> parts = {
        {foot, -4, -2, 0}, {foot, 1, -2, 0}, {body, -5, -3, 3}, {hand, -9, -2, 6}, {hand, 5, -2, 6},
        {head, -5, -5, 13},
    };
    // Hair starts one voxel further out than the head in x and y, and it comes last so that it
    // covers the head where they overlap. Pass an empty name for a creature without hair.
    if (!hair.empty())
        parts.push_back({hair, -6, -6, 13, hairColour});
    return assemble(parts);
}

// The kind's hand model serves as the front legs at y 10 and its foot model as the hind legs at y
// 1. The head lies towards +y and the tail behind, at negative y.
VoxelGrid fourLegs(const std::string& kind, bool tail)
{
    std::vector<Placed> parts = {
        {kind + "-hand", -4, 10, 0}, {kind + "-hand", 1, 10, 0}, {kind + "-foot", -4, 1, 0},
        {kind + "-foot", 1, 1, 0},   {kind + "-body", -5, 0, 6},  {kind + "-head", -4, 12, 12},
    };
    if (tail)
        parts.push_back({kind + "-tail", -1, -7, 12});
    return assemble(parts);
}

VoxelGrid row(const std::vector<std::string>& names, int gap)
{
    std::vector<Placed> parts;
    int x = 0;
    for (const std::string& n : names) {
        parts.push_back({n, x, 0, 0});
        // The model is made here just for its width; assemble makes it again. Each one starts gap
        // voxels after the end of the last.
        x += makeModel(n).sizeX() + gap;
    }
    return assemble(parts);
}

} // namespace

std::vector<SheetEntry> representativeModels()
{
    std::vector<SheetEntry> out;
    // One colour per row of races, matched by index, so a new race needs a new colour here too.
    const Colour hairColours[] = {{110, 70, 40}, {240, 220, 150}, {200, 90, 40}, {40, 36, 36},
                                  {90, 60, 130}, {60, 110, 70}, {170, 170, 170}, {70, 50, 30}};
    const char* races[][6] = {
        {"human", "human-head-m01", "human-hair-m02", "body2", "hand2", "foot"},
        {"elf", "elf-head-f01", "elf-hair-f03", "body4", "hand2", "foot"},
        {"dwarf", "dwarf-head-m02", "dwarf-hair-m01", "dwarf-body", "hand2", "foot"},
        {"orc", "orc-head-m01", "orc-hair-m04", "body3", "orc-hand", "foot"},
        {"goblin", "goblin-head-f02", "goblin-hair-f01", "body2", "goblin-hand", "foot"},
        {"lizard", "lizard-head-m01", "lizard-hair-m02", "lizard-body", "lizard-hand", "lizard-foot"},
        {"undead", "undead-head-m03", "undead-hair-m01", "body3", "undead-hand", "foot"},
        {"frogman", "frogman-head-m01", "frogman-hair-m05", "body4", "frogman-hand", "foot"},
    };
    for (size_t i = 0; i < std::size(races); ++i) {
        // r[0] is the label; the other five follow the order of person's parameters: head, hair,
        // body, hand, foot.
        const auto& r = races[i];
        out.push_back({r[0], person(r[1], r[2], r[3], r[4], r[5], hairColours[i])});
    }
    out.push_back({"wolf", fourLegs("wolf", true)});
    out.push_back({"cow", fourLegs("cow", false)});
    out.push_back({"lion", fourLegs("lion", true)});
    out.push_back({"chicken", assemble({{"chicken-foot", -3, 2, 0}, {"chicken-foot", 1, 2, 0}, {"chicken-body", -4, 0, 3},
                                        {"chicken-head", -3, 5, 10}, {"chicken-hand", -12, 1, 5}, {"chicken-hand", 4, 1, 5}})});
    out.push_back({"troll", person("troll-head", "", "troll-body", "troll-hand", "troll-foot")});
    out.push_back({"skeleton", person("skeleton-head", "", "skeleton-body", "skeleton-hand", "skeleton-foot")});
    out.push_back({"golem", person("golem-head", "", "golem-body", "golem-hand", "golem-foot")});
    out.push_back({"hornet", assemble({{"hornet-body", 0, 0, 4}, {"hornet-head", 1, 10, 6}, {"hornet-foot", 2, 3, 0},
                                       {"hornet-foot", 4, 6, 0}})});
    out.push_back({"house", makeModel("frame-house01")});
    out.push_back({"smithy", makeModel("building-smithy")});
    out.push_back({"well", makeModel("building-stone-well")});
    out.push_back({"market", makeModel("market-stand1")});
    out.push_back({"street", row({"street-light", "fence01", "barrel", "crate", "sack"}, 2)});
    out.push_back({"workshop", row({"anvil", "furnace", "workbench", "loom"}, 2)});
    out.push_back({"home", row({"bed", "table", "stool", "cupboard", "shelf1"}, 2)});
    out.push_back({"camp", row({"campfire", "tent", "cauldron"}, 2)});
    out.push_back({"chest", assemble({{"chest-base02", 0, 0, 0}, {"chest-top02", 0, 0, 7}, {"iron-sword3", 14, 0, 0},
                                      {"wood-bow2", 24, 0, 0}, {"iron-axe2", 30, 0, 0}})});
    out.push_back({"armour", row({"iron-helmet", "iron-chest3", "iron-shoulder2", "iron-shield03", "gold-amulet1-random1"}, 2)});
    out.push_back({"potions", row({"life-potion3", "mana-potion", "gold-coin", "gold-key", "magic-book2"}, 2)});
    out.push_back({"food", row({"apple", "strawberry-cake", "cookie", "banana", "mango-juice", "lollipop"}, 2)});
    out.push_back({"plants", row({"fir-tree", "bush", "flowers", "grass", "sunflower"}, 2)});
    out.push_back({"wall", row({"stone-wall", "stone-wall-window", "stone-wall-door"}, 1)});
    out.push_back({"icons", row({"icon-house", "icon-quest1", "icon-castle", "icon-tree"}, 2)});
    out.push_back({"airship", makeModel("airship")});
    out.push_back({"statue", row({"goddess2", "grave-stone1", "runestone", "obelisk"}, 2)});
    out.push_back({"title", makeModel("dravenmoor")});
    return out;
}

// Uses just the models; the labels are not drawn.
bool writeContactSheet(const std::string& path, const std::vector<SheetEntry>& entries)
{
    const int cellSize = 200, columns = 8;
    // Rounds up, so 34 entries take (34 + 7) / 8 = 5 rows. An empty list gives 0, and the image
    // below still gets one row of bare cells.
    const int rows = int((entries.size() + columns - 1) / columns);
    landscape_map::Image image(cellSize * columns, cellSize * std::max(1, rows));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.at(x, y) = ((x / cellSize + y / cellSize) % 2) ? landscape_map::Rgb{214, 220, 226}
                                                                  : landscape_map::Rgb{232, 236, 240};
    // Starts at the lowest float, so the first point plotted on a pixel is accepted whatever its
    // depth.
    std::vector<float> depth(size_t(image.width()) * size_t(image.height()), -std::numeric_limits<float>::max());
    const float cosA = 0.866f, sinA = 0.5f;
    for (size_t i = 0; i < entries.size(); ++i) {
        const VoxelGrid& m = entries[i].model;
        const int sx = m.sizeX(), sy = m.sizeY(), sz = m.sizeZ();
        // The larger of the projected width and height, in voxels. The scale fits it into 180 of
        // the 200 pixels: a 16 cube is 27.7 wide and 32 high, so s = 180 / 32 = 5.6. Small models
        // stop at 10 pixels per voxel.
        const float span = std::max((sx + sy) * cosA, (sx + sy) * sinA + sz);
        const float s = std::min(10.0f, (cellSize - 20) / span);
        const int cellX = int(i % columns) * cellSize, cellY = int(i / columns) * cellSize;
        // Screen point of a model point; the viewer looks from +x, +y, +z.
        const float originX = cellX + cellSize / 2.0f - (sx - sy) * cosA * s / 2.0f;
        // Both origins subtract half of the model's projected extent, which puts its middle at the
        // middle of the cell.
        const float originY = cellY + cellSize / 2.0f - ((sx + sy) * sinA - sz) * s / 2.0f;
        auto plot = [&](float px, float py, float pz, Colour c) {
            const int u = int(std::floor(originX + (px - py) * cosA * s));
            const int v = int(std::floor(originY + (px + py) * sinA * s - pz * s));
            // Keeps a model out of its neighbours' cells, and the index into depth and image
            // within range.
            if (u < cellX || v < cellY || u >= cellX + cellSize || v >= cellY + cellSize)
                return;
            float& d = depth[size_t(v) * size_t(image.width()) + size_t(u)];
            // The view runs along the diagonal, so a larger sum is nearer to the viewer. On a tie
            // the later point wins.
            const float here = px + py + pz;
            if (here < d)
                return;
            d = here;
            image.at(u, v) = {c.r, c.g, c.b};
        };
        // Spaces the samples on a face less than half a pixel apart, so that no holes show: s =
        // 5.6 gives a step of about 0.08.
        const float step = 1.0f / (2.0f * s + 1.0f);
        for (int z = 0; z < sz; ++z)
            for (int y = 0; y < sy; ++y)
                for (int x = 0; x < sx; ++x) {
                    if (!m.filled(x, y, z))
                        continue;
                    const Colour c = m.at(x, y, z);
                    if ((c.r + c.g + c.b == 255) && (c.r == 255 || c.g == 255 || c.b == 255))
                        continue; // marker points are not drawn
                    // The three faces turned to the viewer count when the next voxel is empty. For
                    // the outermost voxels this asks filled one step past the grid, so it has to
                    // answer false there for the face to be drawn.
                    const bool top = !m.filled(x, y, z + 1), front = !m.filled(x, y + 1, z), side = !m.filled(x + 1, y, z);
                    for (float a = 0; a < 1.0f; a += step)
                        for (float b = 0; b < 1.0f; b += step) {
                            if (top)
                                plot(x + a, y + b, z + 1.0f, c);
                            // Front and side are darker than the top, which makes edges visible
                            // between faces of the same colour.
                            if (front)
                                plot(x + a, y + 1.0f, z + b, shade(c, 0.78f));
                            if (side)
                                plot(x + 1.0f, y + a, z + b, shade(c, 0.62f));
                        }
                }
    }
    return landscape_map::writePng(path, image);
}

} // namespace model_pack
