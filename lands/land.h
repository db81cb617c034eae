#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "core/records/item.h"
#include "lands/land_landscape.h"
#include "worldgen/places/place_kind.h"

// The lore and mission state of one biome cell (8,192 × 8,192 blocks). It is
// never stored: whoever needs it builds it on the stack from the world and
// the cell, asks a few questions and drops it. Construction is a pure
// function of the world's seed and the cell, so every thread, process and
// moment agrees on which place carries which mission, at which level, with
// which artifact.
namespace zarn {

class Creature;
class SpeechScript;
class World;
class Zone;
struct ZoneCreature;

// A region (units of 1,024 blocks), or a biome cell, as (x, y). A grouped
// region is named by its group's even corner.
using RegionPair = std::pair<int32_t, int32_t>;

// One special place found in a land. Ordered by kind, then x, then y: the
// passes that hand out missions walk places in this order.
struct LandPlace {
    PlaceKind kind = PlaceKind::None;
    int32_t x = 0;
    int32_t y = 0;

    friend auto operator<=>(const LandPlace&, const LandPlace&) = default;
};

class Land {
public:
    static constexpr int32_t noRegion = std::numeric_limits<int32_t>::max();
    static constexpr RegionPair noRegionPair{noRegion, noRegion};

    // The land of a live world's biome cell.
    Land(World* world, int32_t cellX, int32_t cellY);
    // The land of a biome cell of any landscape; the landscape outlives it.
    Land(const LandLandscape& landscape, int32_t cellX, int32_t cellY);
    Land(const Land&) = delete;
    Land& operator=(const Land&) = delete;

    // ---- Queries: pure reads; absent entries read as 0, an empty item,
    //      −1 or noRegionPair.

    int32_t missionKind(int32_t rx, int32_t ry) const;
    int32_t missionLevel(int32_t rx, int32_t ry) const;
    // The region's artifact, or an empty item; valid as long as the land.
    const Item& missionItem(int32_t rx, int32_t ry) const;
    // The tool of a kind 2 … 5 mission (tagged with the land's cell), the
    // artifact of a kind-14 one, else an empty item.
    Item questItemAt(int32_t rx, int32_t ry) const;
    // What populates the region's special place, 0 … 32. Takes raw region
    // coordinates and snaps them itself. Places without a quest item change
    // their population with the day.
    int32_t siteKind(int32_t rx, int32_t ry) const;
    // −1 without site codes; else the code of index H(x + 57·y + 564,613)
    // mod count. Generation passes cell coordinates.
    int32_t siteCodeAt(int32_t x, int32_t y) const;
    // 8 without site codes and for one building in four; else siteCodeAt.
    // Generation passes region coordinates.
    int32_t siteCodeOrDefault(int32_t x, int32_t y) const;
    RegionPair randomMissionRegion(uint32_t seed) const;
    // One of the artifact regions owned by the realm, or noRegionPair.
    RegionPair randomRegionOfRealm(uint32_t seed, int32_t realmSeed) const;
    // Whether the local player has fulfilled a mission of kind kindIndex + 1
    // here for good; index 0 always counts as done. False without a local
    // player. Runs under the world lock.
    bool isMissionKindCleared(int32_t kindIndex) const;
    // The land's kind-1 places the local player has fulfilled, at most 4.
    int32_t countClearedMissionPlaces() const;
    // Makes a spawned character the owner the place is named after: its
    // race, the owner's class for a House, Farm or Inn, and its name. False,
    // changing nothing, when the place has no named owner.
    bool makePlaceOwner(ZoneCreature& creature, int32_t rx, int32_t ry, PlaceKind place) const;

    // ---- Character talk (lands/talk/): what an ordinary character of this
    //      land says to the local player, appended to the script. The same
    //      character says the same all day. World lock held; a land built
    //      without a world writes nothing.

    void composeNpcTalk(SpeechScript& script, const Creature& character) const;

    // ---- Mission progress (lands/missions/): one check of the world's
    //      local player against this land, which must be the land it stands
    //      in. World lock held.

    void updateMissionProgress(World& world);

    // ---- Population (lands/population/): the creatures, characters and
    //      items of the region's place and mission, stored in a freshly
    //      generated zone. Every zone of a place makes the same choices and
    //      keeps the records whose cell lies in it. A land built without a
    //      world populates nothing.

    // Every record it stores waits on the closable objects of its own cell
    // (its one closed-object cell): it comes alive only while none of them
    // is shut.
    void populateZone(Zone& zone);
    // The records of the region's mission or place, before they get their
    // cells.
    void populateMission(Zone& zone);
    // The missions populateMission does not arrange itself: by the site kind.
    void populatePlace(Zone& zone);

    // Cell tests on a 16-block cell.
    bool isOpenDryCell(int32_t cx, int32_t cy) const;
    bool isRiverCell(int32_t cx, int32_t cy) const;
    bool isLavaCell(int32_t cx, int32_t cy) const;
    bool isSiteCell(PlaceKind place, int32_t cx, int32_t cy) const;
    bool isCampCell(PlaceKind place, int32_t cx, int32_t cy) const;
    bool isQuestToolCell(PlaceKind place, int32_t cx, int32_t cy, int32_t side) const;

    // Spawners of the place's population.
    void spawnObjectSite(Zone& zone, int32_t objectKind, const std::vector<int32_t>& guardKinds,
                         int32_t faction, uint8_t guardClass, uint32_t extraGuardFlags);
    void spawnBossGroup(Zone& zone, int32_t leaderKind, uint32_t leaderFlags,
                        const std::vector<int32_t>& followerKinds, int32_t faction,
                        uint8_t followerClass, uint32_t extraFollowerFlags);
    void spawnSiteBoss(Zone& zone, int32_t kind, int32_t faction, uint8_t creatureClass,
                       uint32_t extraFlags);
    void spawnPlaceMonster(Zone& zone);
    void spawnLeaderWithFollowers(Zone& zone, int32_t leaderKind, int32_t followerKind,
                                  int32_t faction);
    void spawnObjectWithFollowers(Zone& zone, int32_t objectKind, int32_t followerKind,
                                  int32_t faction);
    // Camps, guarded chests, arena waves and stashes, and the places whose
    // mission arranges them (the witch's hut, the tower, the circle of
    // power, the mana pump).
    void spawnCamp(Zone& zone, int32_t residentKind, uint8_t residentClass,
                   int32_t residentFaction, int32_t guardKind, int32_t faction);
    void spawnGuardedChest(Zone& zone);
    void spawnArenaWaves(Zone& zone);
    void spawnCollectibleStash(Zone& zone);
    void populateWitchHut(Zone& zone);
    void populateTower(Zone& zone);
    void populateCircleOfPower(Zone& zone);
    void populateManaPump(Zone& zone);

    World* world = nullptr; // not owned
    int32_t cellX = 0;
    int32_t cellY = 0;
    std::map<RegionPair, int32_t> missionKinds;
    std::map<RegionPair, Item> missionItems; // the artifact of every kind-14 region
    // Regions whose mission sends the player somewhere (not 13, 14, 15, 17,
    // 21, 22 or 23), in key order.
    std::vector<RegionPair> missionRegions;
    std::vector<RegionPair> artifactRegions; // kind 14, in key order
    std::map<RegionPair, int32_t> missionLevels;
    // Places paired by a shared mission. No place yields the site kind that
    // would pair it, so this stays empty.
    std::map<RegionPair, RegionPair> pairedRegions;
    // The village a kind-19 witch has petrified.
    RegionPair villageRegion = noRegionPair;
    // An Altar carries the demon portal; generation strengthens creatures.
    bool hasAltarMission = false;
    // Building content codes: 16 per kind-10, 15 per kind-12 and 14 per
    // kind-21 mission, in key order.
    std::vector<int32_t> siteCodes;

    // Used only while the land is built: stores the region's artifact (type
    // 23, its realm in the field after the rarity) from two seed values and
    // moves the seed counter on by two. The place kind plays no part.
    void createMissionItem(PlaceKind place, int32_t rx, int32_t ry, uint32_t& seed);

private:
    void build();

    WorldLandscape worldLandscape_;
    const LandLandscape* landscape_;
};

} // namespace zarn
