#include "lands/land.h"

#include "core/random/position_hash.h"

namespace zarn {

Land::Land(World* owner, int32_t cellX, int32_t cellY)
    : world(owner), biomeCellX(cellX), biomeCellY(cellY)
{
}

int32_t Land::siteCodeAt(int32_t x, int32_t y) const
{
    if (siteCodes.empty())
        return -1;
    // H mod count taken non-negative: the rare negative H still names a code.
    int64_t count = static_cast<int64_t>(siteCodes.size());
    int64_t h = hashSigned(hashAt(x, y, 564613u));
    return siteCodes[static_cast<size_t>(((h % count) + count) % count)];
}

int32_t Land::siteCodeOrDefault(int32_t x, int32_t y) const
{
    if (siteCodes.empty() || (hashAt(x, y, 171940u) & 3u) == 0)
        return 8;
    return siteCodeAt(x, y);
}

int32_t Land::missionKind(int32_t, int32_t) const { return 0; }

int32_t Land::missionLevel(int32_t, int32_t) const { return 0; }

Item Land::questItemAt(int32_t, int32_t) const { return Item{}; }

void Land::populateZone(Zone&) {}

int32_t pickCreatureVariant(int32_t race) { return race; }

} // namespace zarn
