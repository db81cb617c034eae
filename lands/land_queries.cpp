/*
 * Answers questions about a finished land from the maps and lists its construction filled, asking
 * the landscape only for realms, place names and the local player's record. Choices come from
 * hashes of a position or a passed seed, not from a running generator, so the same question gets
 * the same answer in whatever order it is asked. The land itself is not changed; makePlaceOwner
 * writes only to the creature it is given.
 */
#include "lands/land.h"

#include <algorithm>

#include "core/random/position_hash.h"
#include "core/records/creature_player_record.h"
#include "lands/zone_creature.h"
#include "speech/creature_names.h"

namespace zarn {

namespace {

template <typename Value>
Value valueOr(const std::map<RegionPair, Value>& map, int32_t rx, int32_t ry, Value fallback)
{
    // Uses find because operator[] would insert the missing key and does not work on a const map.
    auto it = map.find({rx, ry});
    return it == map.end() ? fallback : it->second;
}

// The owner's class: the one who keeps a house, a farm or an inn.
constexpr uint8_t placeOwnerClass = 138;

} // namespace

int32_t Land::missionKind(int32_t rx, int32_t ry) const
{
    return valueOr(missionKinds, rx, ry, 0);
}

int32_t Land::missionLevel(int32_t rx, int32_t ry) const
{
    return valueOr(missionLevels, rx, ry, 0);
}

const Item& Land::missionItem(int32_t rx, int32_t ry) const
{
    // One shared empty item, so the returned reference stays valid for a region without an
    // artifact too.
    static const Item none;
    auto it = missionItems.find({rx, ry});
    return it == missionItems.end() ? none : it->second;
}

Item Land::questItemAt(int32_t rx, int32_t ry) const
{
    const int32_t kind = missionKind(rx, ry);
    if (kind == 14)
        return missionItem(rx, ry);
    Item item;
    if (kind >= 2 && kind <= 5) {
        // The tools of kinds 2 … 5 are subtypes 14 … 17, tagged with the land.
        item.type = 24;
        item.subtype = kind + 12;
        item.cellX = cellX;
        item.cellY = cellY;
    }
    return item;
}

int32_t Land::siteCodeAt(int32_t x, int32_t y) const
{
    if (siteCodes.empty())
        return -1;
    const uint32_t u = hashUnsigned(hashAt(x, y, 564613u));
    // Codes repeat in the list once per mission, so they are weighted: with {16, 16, 14}, a hash
    // of 7 gives index 1 and thus 16, which holds two of the three positions.
    return siteCodes[u % static_cast<uint32_t>(siteCodes.size())];
}

int32_t Land::siteCodeOrDefault(int32_t x, int32_t y) const
{
    // Hashes with a different constant from siteCodeAt, so the one-in-four test is separate from
    // the index choice. A hash ending in binary 00, such as 12, gives 8, while 13 goes on to
    // siteCodeAt.
    if (siteCodes.empty() || (hashAt(x, y, 171940u) & 3u) == 0)
        return 8;
    return siteCodeAt(x, y);
}

RegionPair Land::randomMissionRegion(uint32_t seed) const
{
    if (missionRegions.empty())
        return noRegionPair;
    // The empty test above must come first, since the remainder by a size of 0 is undefined.
    return missionRegions[xorshift32(seed) % static_cast<uint32_t>(missionRegions.size())];
}

RegionPair Land::randomRegionOfRealm(uint32_t seed, int32_t realmSeed) const
{
    // Collected in the key order of artifactRegions, so a seed keeps selecting the same region.
    std::vector<RegionPair> owned;
    for (const RegionPair& r : artifactRegions)
        if (landscape_->realmSeed(r.first, r.second,
                                  landscape_->isRegionGrouped(r.first, r.second))
            == realmSeed)
            owned.push_back(r);
    if (owned.empty())
        return noRegionPair;
    return owned[xorshift32(seed) % static_cast<uint32_t>(owned.size())];
}

bool Land::isMissionKindCleared(int32_t kindIndex) const
{
    const PlayerRecord* player = landscape_->localPlayerRecord();
    // Tested before index 0, which would otherwise count as done even without a player.
    if (player == nullptr)
        return false;
    if (kindIndex == 0)
        return true;
    // One fulfilled region of the kind is enough: index 4 looks for any kind-5 region in the
    // player's set.
    for (const auto& [region, kind] : missionKinds)
        if (kind == kindIndex + 1 && player->missionPlacesA.count(region) != 0)
            return true;
    return false;
}

int32_t Land::countClearedMissionPlaces() const
{
    const PlayerRecord* player = landscape_->localPlayerRecord();
    if (player == nullptr)
        return 0;
    int32_t count = 0;
    for (const auto& [region, kind] : missionKinds)
        if (kind == 1 && player->missionPlacesA.count(region) != 0)
            ++count;
    // Construction can pick the same place twice for kind 1, and it is then a single map entry, so
    // the total may stay below 4 with everything fulfilled.
    return std::min(count, 4);
}

bool Land::makePlaceOwner(ZoneCreature& creature, int32_t rx, int32_t ry, PlaceKind place) const
{
    const int32_t race = landscape_->placeNameRace(rx, ry, place);
    // Leaves before the first write, so a refused creature keeps its race, class and name.
    if (race < 0)
        return false;
    creature.race = race;
    if (place == PlaceKind::House || place == PlaceKind::Farm || place == PlaceKind::Inn)
        creature.creatureClass = placeOwnerClass;
    const uint32_t seed = static_cast<uint32_t>(landscape_->placeNameSeed(rx, ry));
    const std::u16string name = generateCreatureName(seed, race);
    // The record holds 15 narrow units and the terminator; each unit keeps
    // only its low byte.
    const size_t length = std::min(name.size(), sizeof(creature.name) - 1);
    // A unit such as 0x0141 is stored as 0x41, the letter A.
    for (size_t i = 0; i < length; ++i)
        creature.name[i] = static_cast<char>(name[i] & 0xFF);
    // A name of 20 units is cut to 15 and ends at index 15; bytes after the terminator keep their
    // old values.
    creature.name[length] = '\0';
    return true;
}

} // namespace zarn
