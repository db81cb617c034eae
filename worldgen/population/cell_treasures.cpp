/*
 * Puts chests, loose treasures and lore stones into the 4 × 4 cells of a zone. placeCellTreasures
 * reseeds the random stream for each cell, so one cell's draws do not shift another's. Within a
 * cell the steps share the stream and may all apply: a dungeon room can have its chest and a
 * marked treasure as well. Chests are settled on the ground first and then added together with
 * their item, which is stored under the chest's index in the zone's object list.
 */
#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/land.h"
#include "world/zone.h"
#include "worldgen/population/population_helpers.h"
#include "worldgen/population/zone_population.h"

namespace zarn {

namespace {

constexpr int64_t unitsPerBlock = fixedOne;

// A new treasure: subtype 0 … 2, a random seed, the given rarity.
Item treasureItem(int32_t subtype, int32_t modifier, int32_t rarity, GridPoint land)
{
    Item item;
    item.type = 30;
    item.subtype = subtype;
    item.modifier = modifier;
    item.rarity = static_cast<uint8_t>(rarity);
    // The biome cell handed in by the caller: that of the chest, of the place's centre or of the
    // marked cell's corner.
    item.cellX = land.x;
    item.cellY = land.y;
    return item;
}

// A chest at the spot, turned by one draw and settled; the settling's
// answer does not matter.
ZoneObject settledChest(Zone& zone, const WorldPosition& spot)
{
    ZoneObject chest = makeObject(22, spot);
    chest.orientation = static_cast<uint8_t>(zarn::rand() & 3);
    zone.placeObjectOnGround(chest, true);
    return chest;
}

// The item goes with the chest only when the zone takes the chest.
void addChest(Zone& zone, const ZoneObject& chest, const Item& item)
{
    // The index is read before the chest is added, because the new object goes to the end of the
    // list: with 12 objects already there, the chest becomes number 12.
    const int32_t index = static_cast<int32_t>(zone.objects.size());
    if (zone.addObject(chest))
        zone.objectItems[index] = item;
}

GridPoint blockOfPosition(const WorldPosition& p)
{
    return {fixedCoordinateToBlock(p.x), fixedCoordinateToBlock(p.y)};
}

void treasureRoom(const World& world, Zone& zone, const ZoneGenerationContext& context,
                  int32_t cx, int32_t cy)
{
    ZoneObject chest = settledChest(zone, zone.takeSpawnPosition(cx, cy, 6));
    // The region's quest item takes precedence; type 0 means there is none, and a treasure of
    // rarity 4 is made instead. Only that second case draws for the item, so later steps in the
    // cell see a different stream.
    Item item = context.land->questItemAt(context.regionX, context.regionY);
    if (item.type == 0) {
        const int32_t modifier = zarn::rand();
        const int32_t subtype = zarn::rand() % 3;
        // Removing this call would shift the draws of the later steps in this cell.
        zarn::rand(); // drawn, never used
        GridPoint at = blockOfPosition(chest.position);
        item = treasureItem(subtype, modifier, 4, world.biomeCellAt(at.x, at.y));
    }
    addChest(zone, chest, item);
}

void roomChest(const World& world, Zone& zone, const ZoneGenerationContext& context,
               int32_t cx, int32_t cy, const DungeonCell& room)
{
    ZoneObject chest = settledChest(zone, zone.takeSpawnPosition(cx, cy, 6));
    const int32_t subtype = zarn::rand() % 3;
    const int32_t modifier = zarn::rand();
    // One chest in ten gets a bonus step of rarity. Depth 9 gives 9 / 4 + 1 = 3, or 4 with the
    // bonus; from depth 12 on the limit of 4 applies either way.
    const int32_t bonus = zarn::rand() % 10 == 0 ? 1 : 0;
    const int32_t rarity = std::min(4, room.depth / 4 + 1 + bonus);
    // Uses the centre of the place and not the chest's own position, unlike treasureRoom.
    GridPoint land = world.biomeCellAt(context.placeCentre.x, context.placeCentre.y);
    addChest(zone, chest, treasureItem(subtype, modifier, rarity, land));
}

void markedTreasure(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind c)
{
    const int32_t subtype = zarn::rand() % 3;
    const int32_t modifier = zarn::rand();
    // Gives rarity 2, 3 or 4.
    const int32_t rarity = zarn::rand() % 3 + 2;
    Item item = treasureItem(subtype, modifier, rarity, world.biomeCellAt(16 * cx, 16 * cy));
    WorldPosition spot;
    // Cell kind 17 prefers spots of number 5 and falls back to 0 when there are none.
    if (c == 17)
        spot = zone.takeSpawnPosition(cx, cy, zone.spawnPositionCount(cx, cy, 5) != 0 ? 5 : 0);
    else if (c == 18)
        spot = zone.takeSpawnPosition(cx, cy, 18);
    else
        spot = zone.takeAnySpawnPosition(cx, cy);
    // The coin is drawn for cell kind 18 too, although its treasure goes into a chest regardless.
    // A chest then costs one more draw for its orientation, while a loose item lies at angle 0.
    const bool odd = (zarn::rand() & 1) != 0;
    if (odd || c == 18)
        addChest(zone, settledChest(zone, spot), item);
    else
        zone.groundItems.push_back(makeGroundItem(item, spot, 0.0f, true));
}

// Tests the centre of a block against the box of every object in the zone. Boxes are centred on
// the position in x and y but rise from it in z: an object at height 10 that is 2 high covers
// blocks 10 and 11, not 12.
bool insideAnObject(const Zone& zone, int32_t x, int32_t y, int32_t z)
{
    const double px = x + 0.5, py = y + 0.5, pz = z + 0.5;
    for (const ZoneObject& o : zone.objects) {
        quoral::Vector3f s = objectSize(o);
        // Orientations 1 and 3 are quarter turns, which exchange width and depth.
        if (o.orientation & 1)
            std::swap(s.x, s.y);
        const double ox = static_cast<double>(o.position.x) / unitsPerBlock;
        const double oy = static_cast<double>(o.position.y) / unitsPerBlock;
        const double oz = static_cast<double>(o.position.z) / unitsPerBlock;
        if (std::abs(px - ox) < s.x * 0.5 && std::abs(py - oy) < s.y * 0.5 && pz >= oz &&
            pz < oz + s.z)
            return true;
    }
    return false;
}

// A menhir's tablet stands two blocks above the ground, moved toward −y
// until the 3 × 3 blocks of its row are free.
void menhirTablet(const World& world, Zone& zone, int32_t cx, int32_t cy)
{
    // Starts near the middle of the cell, at y 7.9 and so in block 7 of its 16. The height is
    // filled in on each attempt.
    WorldPosition p{fixedFromDouble(16.0 * cx + 8.51), fixedFromDouble(16.0 * cy + 7.9), 0};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int32_t bx = fixedCoordinateToBlock(p.x), by = fixedCoordinateToBlock(p.y);
        const int32_t ground = floorToInt32(world.terrainHeight(bx, by, 0));
        // Ground below 0 counts as 0, so the tablet's height is at least 2; ground at 30 gives 32.
        const int32_t z = std::max(0, ground) + 2;
        p.z = int64_t{z} * unitsPerBlock;
        bool free = true;
        // Checks three blocks along x and three in height at a single y. Objects placed earlier in
        // this zone block the row just as filled blocks do.
        for (int32_t x = bx - 1; x <= bx + 1 && free; ++x)
            for (int32_t h = z - 1; h <= z + 1 && free; ++h)
                free = !zone.getBlock(x, by, h).isFilled() && !insideAnObject(zone, x, by, h);
        if (free)
            break;
        // A whole block is subtracted, which keeps the fraction of y; the next attempt reads the
        // ground again at the new place.
        p.y -= unitsPerBlock;
        if (!zone.containsPosition(p))
            break;
    }
    zone.objects.push_back(makeObject(125, p));
}

void loreStone(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind c)
{
    // Only a starting height; placeObjectOnGround settles the stone afterwards.
    const int32_t f = world.cellBaseHeight(cx, cy, c);
    uint32_t kind;
    if (c == 37) {
        kind = 130;
    } else {
        // The kind comes from the seed of the region of 64 × 64 cells and uses none of the cell's
        // draws. When the low two bits of the first hash are not both zero, the second picks 119
        // to 124; otherwise the stone is 118.
        const uint32_t s = static_cast<uint32_t>(
            world.realmSeedOfRegion(floorDivide(cx, 64), floorDivide(cy, 64)));
        kind = (xorshift32(s) & 3u) != 0 ? 119 + xorshift32(s + 3493u) % 6u : 118;
    }
    ZoneObject stone = makeObject(kind, WorldPosition{int64_t{16 * cx + 8} * unitsPerBlock,
                                                      int64_t{16 * cy + 8} * unitsPerBlock,
                                                      int64_t{f} * unitsPerBlock});
    stone.orientation = static_cast<uint8_t>(zarn::rand() & 3);
    zone.placeObjectOnGround(stone, true);
    zone.addObject(stone);
}

} // namespace

void placeCellTreasures(const World& world, Zone& zone, const ZoneGenerationContext& context)
{
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            // Zone -1 covers cells -4 to -1.
            const int32_t cx = 4 * zone.zoneX + i, cy = 4 * zone.zoneY + j;
            // Takes the full hash, where populateCell reduces it, so the two passes generally run
            // on different streams for the same cell.
            zarn::srand(hashAt(cx, cy));
            const DungeonCell room = world.dungeonCellAt(cx, cy);
            const CellKind c = world.cellKind(cx, cy);
            if (room.kind == 5)
                treasureRoom(world, zone, context, cx, cy);
            if (room.kind == 3)
                roomChest(world, zone, context, cx, cy, room);
            if (world.isMarkedCell(cx, cy) && c != 21 && c != 60 && c != 62)
                markedTreasure(world, zone, cx, cy, c);
            if (world.isLoreCell(cx, cy)) {
                if (c == 55)
                    menhirTablet(world, zone, cx, cy);
                else
                    loreStone(world, zone, cx, cy, c);
            }
        }
    }
}

} // namespace zarn
