#include "lands/land.h"

#include <array>
#include <span>

#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"

// What populates a region's special place: a fixed kind for the monsters'
// lairs, the arena, dungeons and castles; else one of the kinds that suit
// the place, chosen by the region and, unless the place guards a quest item,
// by the day.
namespace zarn {

namespace {

constexpr int32_t pairedSiteKind = 26;
constexpr int32_t lairSiteKind = 1;
constexpr int32_t arenaSiteKind = 27;
constexpr int32_t dungeonSiteKind = 28;
constexpr int32_t castleSiteKind = 29;

// The gnome's captors.
constexpr std::array<int32_t, 3> captorsOfGraves{12, 13, 14};
constexpr std::array<int32_t, 1> captorsOfOldHut{11};
constexpr std::array<int32_t, 2> captorsOfAltar{15, 16};
constexpr std::array<int32_t, 8> captorsElsewhere{9, 10, 11, 12, 13, 14, 15, 16};

// The sites by place. The lists of open country and of any other place
// start with entries that only a single (not grouped) region has.
constexpr std::array<int32_t, 2> farmSites{8, 7};
constexpr std::array<int32_t, 8> graveSites{4, 5, 19, 12, 13, 14, 30, 31};
constexpr std::array<int32_t, 7> wildSites{2, 18, 19, 20, 21, 22, 23};
constexpr size_t wildSingleOnly = 1;
constexpr std::array<int32_t, 1> oldHutSites{11};
constexpr std::array<int32_t, 1> beachSites{17};
constexpr std::array<int32_t, 5> altarSites{15, 16, 20, 3, 32};
constexpr std::array<int32_t, 20> otherSites{3,  6,  18, 19, 20, 21, 22, 23, 0,  9,
                                             10, 11, 12, 13, 14, 15, 16, 30, 31, 32};
constexpr size_t otherSingleOnly = 2;

std::span<const int32_t> captorSites(PlaceKind place)
{
    switch (place) {
    case PlaceKind::Crypt:
    case PlaceKind::Graveyard: return captorsOfGraves;
    case PlaceKind::OldHut: return captorsOfOldHut;
    case PlaceKind::Altar: return captorsOfAltar;
    default: return captorsElsewhere;
    }
}

std::span<const int32_t> placeSites(PlaceKind place, bool grouped)
{
    std::span<const int32_t> wild = wildSites, other = otherSites;
    switch (place) {
    case PlaceKind::Farm: return farmSites;
    case PlaceKind::Crypt:
    case PlaceKind::Graveyard: return graveSites;
    case PlaceKind::Lake:
    case PlaceKind::ManaPump:
    case PlaceKind::Tree:
    case PlaceKind::Forest:
    case PlaceKind::Canyon:
    case PlaceKind::Rocks:
    case PlaceKind::Hill:
    case PlaceKind::Grove:
    case PlaceKind::Glade: return grouped ? wild.subspan(wildSingleOnly) : wild;
    case PlaceKind::OldHut: return oldHutSites;
    case PlaceKind::Beach: return beachSites;
    case PlaceKind::Altar: return altarSites;
    default: return grouped ? other.subspan(otherSingleOnly) : other;
    }
}

int32_t entryAt(std::span<const int32_t> list, uint32_t value)
{
    return list[value % static_cast<uint32_t>(list.size())];
}

} // namespace

int32_t Land::siteKind(int32_t rx, int32_t ry) const
{
    const bool grouped = landscape_->isRegionGrouped(rx, ry);
    if (grouped) {
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    const PlaceKind place = landscape_->placeKind(rx, ry, grouped);
    const int32_t mission = missionKind(rx, ry);
    if (mission == 18)
        return pairedSiteKind;
    if (mission == 16)
        return lairSiteKind;
    if (mission == 17 || place == PlaceKind::Arena)
        return arenaSiteKind;
    uint32_t h = hashValue(static_cast<uint32_t>(rx) + 983u
                           + 57u * (static_cast<uint32_t>(ry) + 88392u));
    if (mission == 1)
        return entryAt(captorSites(place), h);
    if (landscape_->dungeonKind(rx, ry, place, grouped) != PlaceKind::None)
        return dungeonSiteKind;
    if (place == PlaceKind::Castle)
        return castleSiteKind;
    if (questItemAt(rx, ry).type == 0)
        h += static_cast<uint32_t>(landscape_->dayNumber());
    return entryAt(placeSites(place, grouped), xorshift32(h));
}

} // namespace zarn
