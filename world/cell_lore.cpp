/*
 * Composes the text told about a cell, choosing between a gravestone, the legend of an artifact in
 * a nearby land, and the history of the realm. The choices are hashed from the cell's coordinates
 * instead of drawn from a running random sequence, so asking again about the same cell of the same
 * world repeats the answer. The legend can fail to find a region, and the history then takes its
 * place.
 */
#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"
#include "lands/land.h"
#include "lands/land_landscape.h"
#include "speech/lore_texts.h"
#include "world/world.h"

namespace zarn {

SpeechScript World::loreForCell(int32_t cx, int32_t cy) const
{
    // Positions wrap in 32 bits like every other hash of generation.
    const auto wrap = [](uint32_t v) { return static_cast<int32_t>(v); };
    const auto hash = [](uint32_t n) { return hashUnsigned(hashValue(n)); };

    // A region spans 64 cells of 16 blocks. Floor division keeps negative cells apart from region
    // 0: cell 70 gives 1120 / 1024 = 1, and cell -1 gives -1.
    const int32_t rx = floorDivide(wrap(static_cast<uint32_t>(cx) * 16u), 1024);
    const int32_t ry = floorDivide(wrap(static_cast<uint32_t>(cy) * 16u), 1024);
    const uint32_t s = static_cast<uint32_t>(realmSeed(rx, ry, isRegionGrouped(rx, ry)));
    const uint32_t n = static_cast<uint32_t>(cx) + 57u * static_cast<uint32_t>(cy);
    const uint32_t textSeed = hash(n);

    if (cellKind(cx, cy) == 37)
        return gravestoneText(s, textSeed);

    const int32_t centreX = wrap(static_cast<uint32_t>(cx) * 16u + 8u);
    const int32_t centreY = wrap(static_cast<uint32_t>(cy) * 16u + 8u);
    const GridPoint biomeCell = biomeCellAt(centreX, centreY);

    // One hash bit splits cells about evenly between legend and history. Each decision adds its
    // own constant to n, which keeps the draws for one cell from following each other.
    if ((hash(n + 635012u) & 1u) != 0) {
        // The governing land or one of its eight neighbours.
        const int32_t landX = wrap(static_cast<uint32_t>(biomeCell.x) + hash(n + 369272u) % 3u - 1u);
        const int32_t landY = wrap(static_cast<uint32_t>(biomeCell.y) + hash(n + 512436u) % 3u - 1u);
        const WorldLandscape landscape(this);
        const Land land(landscape, landX, landY);
        const RegionPair region = land.randomRegionOfRealm(hash(n + 585627u), static_cast<int32_t>(s));
        // No matching region means no legend, and control falls through to the history below.
        if (region.first != Land::noRegion) {
            const auto [ax, ay] = region;
            const bool grouped = isRegionGrouped(ax, ay);
            const PlaceKind place = placeKind(ax, ay, grouped);
            const PlaceKind dungeon = dungeonKind(ax, ay, place, grouped);
            // A dungeon takes precedence over the place it belongs to.
            const PlaceKind told = dungeon != PlaceKind::None ? dungeon : place;
            return artifactLegendText(s, land.missionItem(ax, ay), ax, ay, static_cast<int32_t>(told), textSeed);
        }
    }

    const BiomeKind biome = biomeKind(biomeCell.x, biomeCell.y);
    // Hashed from the biome cell, so all cells governed by it share this seed while textSeed still
    // varies.
    const uint32_t landSeed = hash(static_cast<uint32_t>(biomeCell.x) + 57u * static_cast<uint32_t>(biomeCell.y));
    return realmHistoryText(s, textSeed, static_cast<int32_t>(biome), landSeed);
}

} // namespace zarn
