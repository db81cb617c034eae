#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "core/records/item.h"

// The lore and mission state of one biome cell, built on demand and never
// stored. What stands here is the part zone generation reads: the chosen
// village, the flag word and the queries below, answered as a land with no
// site codes and no missions answers them. The lands' own code (the lore,
// the missions, the zone population pass) fills the site codes and missions
// and replaces populateZone when it arrives.
namespace zarn {

class World;
class Zone;

class Land {
public:
    static constexpr int32_t noVillage = std::numeric_limits<int32_t>::max();

    Land(World* world, int32_t biomeCellX, int32_t biomeCellY);
    virtual ~Land() = default;

    // −1 without site codes; else the code of index H(x + 57·y + 564,613)
    // mod count. Generation passes cell coordinates.
    int32_t siteCodeAt(int32_t x, int32_t y) const;
    // 8 without site codes or when H(x + 57·y + 171,940) & 3 is 0; else
    // siteCodeAt. Generation passes region coordinates.
    int32_t siteCodeOrDefault(int32_t x, int32_t y) const;
    int32_t missionKind(int32_t rx, int32_t ry) const;
    int32_t missionLevel(int32_t rx, int32_t ry) const;
    Item questItemAt(int32_t rx, int32_t ry) const;
    // The land's population pass over a freshly generated zone.
    void populateZone(Zone& zone);

    World* world = nullptr;
    int32_t biomeCellX = 0;
    int32_t biomeCellY = 0;
    // The region of the land's village; noVillage in both when it has none.
    int32_t villageX = noVillage;
    int32_t villageY = noVillage;
    // Non-zero: the population gives some creatures extra strength.
    int32_t flags = 0;
    std::vector<int32_t> siteCodes;
};

// The member of a race's variant group to spawn: one rand draw picks it when
// the race has a group. No race has a group yet, so this returns the race
// without drawing.
int32_t pickCreatureVariant(int32_t race);

} // namespace zarn
