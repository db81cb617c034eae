#pragma once
#include "core/records/item.h"
#include "core/math/rgb_color.h"
#include "core/math/world_position.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// A player character's chosen look and progress, owned by its creature.
namespace zarn {

using CellPair = std::pair<int32_t, int32_t>; // (x, y)

// Saved as these 20 bytes, padding included.
struct LookRecord {
    int32_t raceChoice = 0; // 0 … 7
    uint8_t gender = 0;     // bit 0: female
    int32_t face = 0;
    int32_t haircut = 0;
    RgbColor hairColor{255, 255, 255};
};
static_assert(sizeof(LookRecord) == 20);

// A pin the player set on the world map: kind 0, the block and the ground
// height there.
struct MapPin {
    uint8_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
    friend bool operator==(const MapPin&, const MapPin&) = default;
};

struct PlayerRecord {
    LookRecord look;
    std::vector<Item> items; // the items the player has come to know
    std::set<CellPair> travelDestinations;
    std::set<CellPair> visitedPlaces;
    std::set<CellPair> placeSetB;
    std::set<CellPair> placeSetC;
    std::set<CellPair> unsavedPlaces; // not saved
    std::map<int64_t, int32_t> unsavedMapA; // not saved
    std::map<CellPair, int32_t> placeValuesA;
    std::map<CellPair, int32_t> placeValuesB;
    std::set<CellPair> placeSetD;
    std::set<CellPair> revealedPlaces; // told by characters
    std::set<CellPair> missionPlacesA; // cleared by the mission check
    std::set<CellPair> missionPlacesB; // cleared by the mission check and for each new world
    std::map<int64_t, int32_t> keyedValues;
    std::map<CellPair, int32_t> regionCoins;
    std::map<int64_t, int64_t> sixteenByteEntries; // saved as 16 bytes an entry
    std::vector<int64_t> idList;
    std::map<int64_t, int32_t> unsavedMapB; // not saved
    std::map<int64_t, std::vector<Item>> itemLists;
    // Map pins by region group (block x / 4,096, block y / 4,096); saved
    // after the character's last row.
    std::map<CellPair, std::vector<MapPin>> mapPins;
    Item quickUseItem;
    Item secondItem;
    int64_t value64 = 0;
    std::string unsavedText; // not saved
    int32_t worldSeed = 0;
    std::string worldName;

    // Kept by the world's tick for the local player; not saved.
    std::set<CellPair> visitedLands; // biome cells
    std::list<CellPair> recentLands; // most recent first, each once
    std::map<CellPair, uint8_t> revealedDungeonCells; // 16-block cell → 0 … 255 seen
    std::map<CellPair, float> revealTimers; // region → ms still highlighted
    Item toolHint; // the tool usable where the player stands, or empty
    Item nearbyQuestItem;
    int32_t nearbyQuestItemCount = 0;
    float deathMarkerTime = 0.0f; // ms
    WorldPosition deathPlace{};
    std::set<std::tuple<int32_t, int32_t, int32_t>> takenItemPositions; // blocks; emptied daily
    // Where the guiding spirit floats, in blocks from the player's feet,
    // while the pointing tool leads to a beacon; the zero vector: no spirit.
    quoral::Vector3f pointerOffset{};
    // The 16-block cells the player has discovered (saved with the pins),
    // and those of them that hold a special place, by the seed of the realm
    // that owns them (rebuilt from the known cells).
    std::set<CellPair> knownCells;
    std::map<int64_t, std::set<CellPair>> specialCellsByRealm;

    // The places whose mission the player fulfilled: for good, and since
    // the last new day.
    std::set<CellPair>& clearedPlaces() { return missionPlacesA; }
    std::set<CellPair>& clearedToday() { return missionPlacesB; }
    // What the player bought from each vendor (by the vendor's id) today.
    std::map<int64_t, std::vector<Item>>& vendorPurchases() { return itemLists; }
    const std::map<int64_t, std::vector<Item>>& vendorPurchases() const { return itemLists; }
    // The 16-block cells where the flute has been played to a stone; each
    // raises the player's flutes once.
    std::set<CellPair>& flutePlayedCells() { return placeSetC; }
};

} // namespace zarn
