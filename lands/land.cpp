#include "lands/land.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"

// The missions are handed out in a fixed sequence of passes, each drawing
// from one seed counter: the order of the passes and the number of draws in
// each decide every later assignment, so neither may change.
namespace zarn {

namespace {

using PlaceSet = std::set<LandPlace>;
using PlaceList = std::vector<LandPlace>;
using Kinds = std::initializer_list<PlaceKind>;

constexpr Kinds openGroundKinds = {PlaceKind::Crater, PlaceKind::Island, PlaceKind::Canyon,
                                   PlaceKind::Plain,  PlaceKind::Hill,   PlaceKind::Beach};

bool isOneOf(PlaceKind kind, Kinds kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Region coordinates wrap like the 32-bit arithmetic they come from, so a
// land far out (or the "no cell" answer) scans without overflow.
int32_t regionOf(int32_t cell, int32_t offset)
{
    return static_cast<int32_t>(8u * static_cast<uint32_t>(cell) + static_cast<uint32_t>(offset));
}

int32_t evenCorner(int32_t v) { return floorDivide(v, 2) * 2; }

// The working state of one construction: the places still without a
// mission and the seed counter. A draw is one xorshift step of the counter,
// which then moves on by one.
struct Passes {
    Land& land;
    const LandLandscape& landscape;
    PlaceSet places;
    uint32_t s;

    uint32_t draw() { return xorshift32(s++); }
    // The list is never empty.
    LandPlace pick(const PlaceList& list)
    {
        return list[static_cast<size_t>(draw() % static_cast<uint32_t>(list.size()))];
    }
    void remove(const LandPlace& p) { places.erase(p); }
    void assign(const LandPlace& p, int32_t kind) { land.missionKinds[{p.x, p.y}] = kind; }
    void level(const LandPlace& p, int32_t value) { land.missionLevels[{p.x, p.y}] = value; }
    // Picks a place of the list, takes it out of the working set and gives
    // it the mission.
    LandPlace take(const PlaceList& list, int32_t kind)
    {
        LandPlace place = pick(list);
        remove(place);
        assign(place, kind);
        return place;
    }
    void artifact(const LandPlace& p)
    {
        remove(p);
        assign(p, 14);
        level(p, 4);
        land.createMissionItem(p.kind, p.x, p.y, s);
    }

    PlaceList placesOf(Kinds kinds) const
    {
        PlaceList list;
        for (const LandPlace& p : places)
            if (isOneOf(p.kind, kinds))
                list.push_back(p);
        return list;
    }
    PlaceList nonVillagePlaces() const
    {
        PlaceList list;
        for (const LandPlace& p : places)
            if (p.kind != PlaceKind::Village)
                list.push_back(p);
        return list;
    }
    bool hasUnderground(const LandPlace& p) const
    {
        bool grouped = landscape.isRegionGrouped(p.x, p.y);
        return landscape.dungeonKind(p.x, p.y, p.kind, grouped) != PlaceKind::None;
    }
};

// Every special place whose centre lies in the land, a grouped place once
// under its even corner. Region (0, 0), the world's start, belongs to no land.
PlaceSet scanPlaces(const LandLandscape& landscape, int32_t cellX, int32_t cellY)
{
    PlaceSet places;
    for (int32_t di = -8; di <= 16; ++di) {
        for (int32_t dj = -8; dj <= 16; ++dj) {
            int32_t i = regionOf(cellX, di), j = regionOf(cellY, dj);
            if (i == 0 && j == 0)
                continue;
            bool grouped = landscape.isRegionGrouped(i, j);
            PlaceKind kind = landscape.placeKind(i, j, grouped);
            if (kind == PlaceKind::None)
                continue;
            int32_t rx = grouped ? evenCorner(i) : i;
            int32_t ry = grouped ? evenCorner(j) : j;
            GridPoint centre = landscape.placeCentre(rx, ry, grouped);
            if (landscape.biomeCellAt(centre.x, centre.y) == GridPoint{cellX, cellY})
                places.insert({kind, rx, ry});
        }
    }
    return places;
}

void towersAndMagicSites(Passes& p)
{
    for (const LandPlace& place : p.placesOf({PlaceKind::Tower, PlaceKind::CircleOfPower,
                                              PlaceKind::ManaPump, PlaceKind::Arena})) {
        p.remove(place);
        switch (place.kind) {
        case PlaceKind::Tower:
            p.assign(place, 21);
            p.level(place, static_cast<int32_t>(p.draw() % 3u) + 2);
            break;
        case PlaceKind::CircleOfPower:
            p.assign(place, 22);
            p.level(place, static_cast<int32_t>(p.draw() & 3u) + 1);
            break;
        case PlaceKind::ManaPump:
            p.assign(place, 23);
            p.level(place, static_cast<int32_t>(p.draw() & 3u) + 1);
            break;
        default: // Arena
            p.assign(place, 17);
            p.level(place, 4);
            break;
        }
    }
}

// The witch of an old hut who has petrified one of two or more villages.
void witch(Passes& p)
{
    PlaceList villages = p.placesOf({PlaceKind::Village});
    PlaceList huts = p.placesOf({PlaceKind::OldHut});
    if (villages.size() < 2 || huts.empty())
        return;
    LandPlace hut = p.take(huts, 19);
    const uint32_t n = static_cast<uint32_t>(villages.size());
    p.level(hut, static_cast<int32_t>(xorshift32(p.s) % std::min(n, 5u)));
    const LandPlace& village = villages[xorshift32(p.s + 1u) % n];
    p.land.villageRegion = {village.x, village.y};
    p.s += 2u;
}

void demonPortal(Passes& p)
{
    PlaceList altars = p.placesOf({PlaceKind::Altar});
    if (altars.empty())
        return;
    LandPlace altar = p.take(altars, 20);
    p.level(altar, static_cast<int32_t>(xorshift32(p.s) % 5u));
    p.s += 1u;
    p.land.hasAltarMission = true;
}

// Every castle and every place above a dungeon holds an artifact; a land
// without any still hides one, preferably out in the open.
void artifacts(Passes& p)
{
    PlaceList holders;
    for (const LandPlace& place : p.places)
        if (place.kind == PlaceKind::Castle || p.hasUnderground(place))
            holders.push_back(place);
    for (const LandPlace& place : holders)
        p.artifact(place);
    if (!holders.empty())
        return;
    for (PlaceList fallback :
         {p.placesOf(openGroundKinds),
          p.placesOf({PlaceKind::Tower, PlaceKind::Graveyard, PlaceKind::Cave,
                      PlaceKind::AncientRuins, PlaceKind::Crater, PlaceKind::Tree,
                      PlaceKind::Island, PlaceKind::Forest, PlaceKind::Canyon, PlaceKind::Plain,
                      PlaceKind::Hill}),
          p.nonVillagePlaces()}) {
        if (!fallback.empty()) {
            p.artifact(p.pick(fallback));
            return;
        }
    }
}

// Picks one of the preferred places, or of any but the villages, and gives
// it the mission.
void placePreferring(Passes& p, int32_t kind, Kinds preferred)
{
    PlaceList list = p.placesOf(preferred);
    if (list.empty())
        list = p.nonVillagePlaces();
    if (!list.empty())
        p.take(list, kind);
}

// Up to four captors of the missing gnome. The list is taken once, so a
// place picked twice keeps the later turn's level.
void missingSupplier(Passes& p)
{
    PlaceList list = p.nonVillagePlaces();
    for (int32_t turn = 0; turn < 4; ++turn) {
        if (!list.empty())
            p.level(p.take(list, 1), turn);
    }
}

// Kinds 2 … 5: each placed only every other time once few places remain.
void toolMissions(Passes& p)
{
    for (int32_t turn = 0; turn < 4; ++turn) {
        PlaceList list = p.nonVillagePlaces();
        if (list.size() < 8 && (p.draw() & 1u) != 0)
            continue;
        if (!list.empty())
            p.level(p.take(list, turn + 2), turn);
    }
}

void itemMissions(Passes& p, BiomeKind biome)
{
    std::vector<int32_t> kinds;
    if (biome != BiomeKind::Ocean)
        kinds.push_back(9);
    kinds.insert(kinds.end(), {10, 11, 13, 8, 12});
    for (int32_t kind : kinds) {
        PlaceList list = p.nonVillagePlaces();
        if (!list.empty())
            p.take(list, kind);
    }
}

// About half of the open places left get a monster.
void monsters(Passes& p)
{
    PlaceList kept;
    for (const LandPlace& place : p.placesOf(openGroundKinds))
        if ((p.draw() & 1u) != 0)
            kept.push_back(place);
    for (const LandPlace& place : kept) {
        p.remove(place);
        p.assign(place, 16);
        p.level(place, static_cast<int32_t>(p.draw() & 3u) + 1);
    }
}

// The counter is read signed here: it starts at H, which can be −3 … −1.
void leftOvers(Passes& p)
{
    for (const LandPlace& place : p.nonVillagePlaces()) {
        p.assign(place, 15);
        p.level(place, static_cast<int32_t>(p.s) % 4);
        p.s += 1u;
    }
}

// Missions a character does not send the player to: the artifacts, the
// left-over places, the arena, the towers and the mana sites.
bool isSiteWithoutErrand(int32_t kind)
{
    return kind == 13 || kind == 14 || kind == 15 || kind == 17 || kind == 21 || kind == 22
        || kind == 23;
}

void summarise(Land& land)
{
    for (const auto& [region, kind] : land.missionKinds) {
        if (kind == 0)
            continue;
        if (kind == 10)
            land.siteCodes.push_back(16);
        else if (kind == 12)
            land.siteCodes.push_back(15);
        else if (kind == 21)
            land.siteCodes.push_back(14);
        if (!isSiteWithoutErrand(kind))
            land.missionRegions.push_back(region);
        if (kind == 14)
            land.artifactRegions.push_back(region);
    }
}

} // namespace

Land::Land(World* owner, int32_t x, int32_t y)
    : world(owner), cellX(x), cellY(y), worldLandscape_(owner), landscape_(&worldLandscape_)
{
    build();
}

Land::Land(const LandLandscape& landscape, int32_t x, int32_t y)
    : cellX(x), cellY(y), worldLandscape_(nullptr), landscape_(&landscape)
{
    build();
}

void Land::build()
{
    const LandLandscape& landscape = *landscape_;
    const BiomeKind biome = landscape.biomeKind(cellX, cellY);
    Passes p{*this, landscape, scanPlaces(landscape, cellX, cellY), hashAt(cellX, cellY, 4642754u)};
    towersAndMagicSites(p);
    witch(p);
    demonPortal(p);
    artifacts(p);
    placePreferring(p, 6, {PlaceKind::Mountain, PlaceKind::Volcano, PlaceKind::Rock,
                           PlaceKind::Rocks});
    if (biome != BiomeKind::Ocean && biome != BiomeKind::DarkWoods
        && biome != BiomeKind::Deadlands && biome != BiomeKind::Firelands)
        placePreferring(p, 7, {PlaceKind::Lake, PlaceKind::Island});
    missingSupplier(p);
    toolMissions(p);
    itemMissions(p, biome);
    monsters(p);
    leftOvers(p);
    summarise(*this);
}

void Land::createMissionItem(PlaceKind, int32_t rx, int32_t ry, uint32_t& seed)
{
    Item item;
    item.type = 23;
    item.subtype = static_cast<int32_t>(xorshift32(seed) % 7u);
    item.modifier = static_cast<int32_t>(xorshift32(seed + 1u));
    item.cellX = rx;
    item.cellY = ry;
    item.extra = landscape_->realmSeed(rx, ry, landscape_->isRegionGrouped(rx, ry));
    missionItems[{rx, ry}] = item;
    seed += 2u;
}

void Land::populateZone(Zone&) {}

} // namespace zarn
