/*
 * Renders the cell plan, a dungeon and generated zones into plain RGB images, with captions in a
 * tiny built-in font. Each drawing function sizes its image first, then paints scaled squares
 * through fill, which goes through set pixel by pixel. World y or z grows upward while image rows
 * grow downward, so each picture flips its vertical axis when it places a square.
 */
#include "generation_layers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

#include "cell_kind_palette.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/floor_divide.h"

namespace landscape_map {

namespace {

// 3 × 5 glyphs, one row of three bits per entry, top row first.
const std::map<char, std::array<uint8_t, 5>>& glyphs()
{
    static const std::map<char, std::array<uint8_t, 5>> table = {
        {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}},
        {'3', {7, 1, 7, 1, 7}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}},
        {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}},
        {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
        {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}},
        {'F', {7, 4, 6, 4, 4}}, {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}},
        {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 7}}, {'K', {5, 5, 6, 5, 5}},
        {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
        {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}}, {'Q', {7, 5, 5, 7, 1}},
        {'R', {7, 5, 6, 5, 5}}, {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}},
        {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}},
        {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
        {'-', {0, 0, 7, 0, 0}}, {' ', {0, 0, 0, 0, 0}},
    };
    return table;
}

struct Rgb {
    uint8_t r, g, b;
};

// The feature matters only for kinds 1 and 8; kind 7 and anything outside 0 to 8 take the default
// colour.
Rgb dungeonColour(const zarn::DungeonCell& c)
{
    switch (c.kind) {
    case 0:
        return {25, 20, 20};
    case 1:
        return c.feature == 14 ? Rgb{255, 255, 0} : Rgb{200, 190, 170};
    case 2:
    case 3:
        return {80, 200, 80};    // side room centres
    case 4:
        return {230, 40, 40};    // the boss room
    case 5:
        return {60, 120, 255};   // the exit room
    case 6:
        return {170, 150, 120};
    case 8:
        if (c.feature == 2 || c.feature == 5 || c.feature == 6)
            return {255, 140, 0}; // doors
        return {120, 110, 100};
    default:
        return {150, 130, 170};  // patterned floors
    }
}

} // namespace

void RgbImage::set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    // Pixels outside the image are dropped silently, and fill and text rely on this to clip at the
    // edges.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Three bytes per pixel, row by row: in an image 10 wide, pixel (3, 2) starts at byte 69.
    uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

void RgbImage::fill(int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            set(x, y, r, g, b);
}

void RgbImage::text(int x, int y, const std::string& s, int scale, uint8_t r, uint8_t g, uint8_t b)
{
    for (char ch : s) {
        // Letters are looked up in upper case; the cast to unsigned char keeps toupper defined for
        // negative char values.
        auto it = glyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        if (it != glyphs().end()) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (it->second[row] & (4 >> col))
                        fill(x + col * scale, y + row * scale, scale, scale, r, g, b);
        }
        // The pen moves three columns plus a gap of one, even for a character without a glyph,
        // which leaves a blank.
        x += 4 * scale;
    }
}

const char* cellKindName(int32_t kind)
{
    // The table has 101 entries, so a kind outside 0 to 100 must not index it.
    return kind >= 0 && kind <= 100 ? cellKindStyles[kind].name : "?";
}

RgbImage drawCellKinds(const zarn::World& world, int32_t cx, int32_t cy, int32_t cellsAcross,
                       int scale)
{
    // With 5 cells across and cx = 10 the columns are 8 to 12; with 4 they are 8 to 11, one fewer
    // to the east.
    int32_t x0 = cx - cellsAcross / 2, y0 = cy - cellsAcross / 2;
    std::vector<zarn::CellKind> kinds(size_t(cellsAcross) * cellsAcross);
    // The set drops duplicates and keeps the kinds sorted, which gives the legend its order. It
    // has to be complete before the image is made, as its size sets the legend height.
    std::set<zarn::CellKind> seen;
    for (int32_t j = 0; j < cellsAcross; ++j)
        for (int32_t i = 0; i < cellsAcross; ++i) {
            zarn::CellKind k = world.cellKind(x0 + i, y0 + j);
            kinds[size_t(j) * cellsAcross + i] = k;
            seen.insert(k);
        }
    const int legendWidth = 6 * 4 * 2 + 22 * 4 * 2;
    int mapSize = cellsAcross * scale;
    // Each entry takes 14 pixels, with 4 above the first and 4 below the last: three kinds need
    // 50.
    int legendHeight = static_cast<int>(seen.size()) * 14 + 8;
    RgbImage image(mapSize + legendWidth, std::max(mapSize, legendHeight), 255);
    for (int32_t j = 0; j < cellsAcross; ++j)
        for (int32_t i = 0; i < cellsAcross; ++i) {
            const CellKindStyle& s = cellKindStyles[std::clamp(kinds[size_t(j) * cellsAcross + i], 0, 100)];
            // North (larger y) at the top.
            image.fill(i * scale, (cellsAcross - 1 - j) * scale, scale, scale, s.r, s.g, s.b);
        }
    int y = 4;
    for (zarn::CellKind k : seen) {
        // Clamping only guards the table index; the number printed next to the swatch is the kind
        // as the world returned it.
        const CellKindStyle& s = cellKindStyles[std::clamp(k, 0, 100)];
        image.fill(mapSize + 4, y, 10, 10, s.r, s.g, s.b);
        image.text(mapSize + 18, y, std::to_string(k) + " " + s.name, 2, 0, 0, 0);
        y += 14;
    }
    return image;
}

RgbImage drawDungeon(const zarn::World& world, int32_t rx, int32_t ry, int scale)
{
    // Snaps to the even region that starts the 2 × 2 group: region 5 belongs to the group at 4,
    // whose first cell is 4 * 64 = 256.
    int32_t ox = zarn::floorDivide(rx, 2) * 2, oy = zarn::floorDivide(ry, 2) * 2;
    const int32_t cells = 128;
    // The 16 extra rows at the bottom hold the caption.
    RgbImage image(cells * scale, cells * scale + 16, 255);
    for (int32_t j = 0; j < cells; ++j)
        for (int32_t i = 0; i < cells; ++i) {
            int32_t cx = ox * 64 + i, cy = oy * 64 + j;
            Rgb c = dungeonColour(world.dungeonCellAt(cx, cy));
            // The surface check comes after the dungeon colour so that an entrance replaces
            // whatever lies beneath it.
            zarn::CellKind k = world.cellKind(cx, cy);
            if (k == 39 || k == 86 || k == 94 || k == 95 || (k >= 71 && k <= 85))
                c = {255, 255, 255}; // the way down from the surface
            image.fill(i * scale, (cells - 1 - j) * scale, scale, scale, c.r, c.g, c.b);
        }
    // The place kind is found first because the dungeon kind is derived from it.
    zarn::PlaceKind place = world.placeKind(ox, oy, world.isRegionGrouped(ox, oy));
    zarn::PlaceKind dungeon = world.dungeonKind(ox, oy, place, world.isRegionGrouped(ox, oy));
    image.text(2, cells * scale + 3, "DUNGEON " + std::to_string(static_cast<int>(dungeon)) + " PLACE "
                   + std::to_string(static_cast<int>(place)),
               2, 0, 0, 0);
    return image;
}

namespace {

int32_t topOf(const zarn::Field& f)
{
    // A column with base 10 and 5 blocks ends at 14; one without blocks gives baseHeight - 1.
    return f.baseHeight + f.blockCount() - 1;
}

Rgb blockColour(const zarn::Block& b)
{
    // Water and empty get fixed colours, whatever colour the block itself stores.
    if (b.type == zarn::BlockType::water)
        return {40, 90, 220};
    if (b.type == zarn::BlockType::empty)
        return {200, 230, 255};
    return {b.red, b.green, b.blue};
}

} // namespace

RgbImage drawZoneTopDown(const zarn::Zone& zone, int scale)
{
    RgbImage image(zarn::Zone::size * scale, zarn::Zone::size * scale, 0);
    for (int32_t i = 0; i < zarn::Zone::size; ++i)
        for (int32_t j = 0; j < zarn::Zone::size; ++j) {
            int32_t x = zone.zoneX * zarn::Zone::size + i, y = zone.zoneY * zarn::Zone::size + j;
            const zarn::Field& f = *zone.columnAt(x, y);
            int32_t top = topOf(f);
            // The highest non-empty block, or water standing above it.
            zarn::Block b = zone.getBlock(x, y, top);
            // Each step reads the block below z, so the last one read is at baseHeight.
            for (int32_t z = top; z > f.baseHeight && b.type == zarn::BlockType::empty; --z)
                b = zone.getBlock(x, y, z - 1);
            // Where the column ends below 0 but water stands at 0, the water is what shows from
            // above. The shading below still uses the column's top, so the bed's relief stays
            // visible.
            if (top < 0 && zone.getBlock(x, y, 0).type == zarn::BlockType::water)
                b = zarn::waterBlock;
            Rgb c = blockColour(b);
            // Shade by the height difference to the west neighbour.
            float shade = 1.0f;
            // The westmost column has no neighbour inside the zone and keeps a shade of 1.
            if (i > 0)
                shade += 0.08f * static_cast<float>(top - topOf(*zone.columnAt(x - 1, y)));
            // A step up of 3 blocks gives 1.24; from 7 blocks up or down the limits apply.
            shade = std::clamp(shade, 0.5f, 1.5f);
            auto sh = [shade](uint8_t v) {
                // Without the upper clamp, 200 * 1.5 = 300 would not fit in a byte.
                return static_cast<uint8_t>(std::clamp(v * shade, 0.0f, 255.0f));
            };
            image.fill(i * scale, (zarn::Zone::size - 1 - j) * scale, scale, scale, sh(c.r), sh(c.g),
                       sh(c.b));
        }
    return image;
}

// Here y is a world block row and must lie within this zone, because the column pointers are
// dereferenced unchecked.
RgbImage drawZoneSection(const zarn::Zone& zone, int32_t y, int scale)
{
    int32_t x0 = zone.zoneX * zarn::Zone::size;
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int32_t i = 0; i < zarn::Zone::size; ++i) {
        const zarn::Field& f = *zone.columnAt(x0 + i, y);
        low = std::min(low, f.baseHeight);
        high = std::max(high, topOf(f));
    }
    // Including 0 keeps the sea level line in the picture: columns spanning 20 to 45 give -8 to
    // 53, or 62 rows.
    low = std::min(low, 0) - 8;
    high = std::max(high, 0) + 8;
    int32_t rows = high - low + 1;
    RgbImage image(zarn::Zone::size * scale, rows * scale, 0);
    for (int32_t i = 0; i < zarn::Zone::size; ++i)
        for (int32_t z = low; z <= high; ++z) {
            zarn::Block b = zone.getBlock(x0 + i, y, z);
            Rgb c = blockColour(b);
            if (b == zarn::solidBlock)
                c = {70, 60, 55}; // implicit ground below the stored blocks
            image.fill(i * scale, (high - z) * scale, scale, scale, c.r, c.g, c.b);
        }
    // Sea level.
    for (int32_t i = 0; i < zarn::Zone::size * scale; i += 2)
        image.set(i, (high - 0) * scale, 255, 0, 0);
    return image;
}

} // namespace landscape_map
