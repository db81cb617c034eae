#include "world/zone.h"

#include <algorithm>
#include <atomic>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "worldgen/cells/block_sample.h"

namespace zarn {

namespace {

constexpr int64_t unitsPerBlock = fixedOne;

int32_t blockOf(int64_t fixed) { return fixedCoordinateToBlock(fixed); }

// The block of a fixed coordinate without narrowing, for positions that may
// come from outside and lie anywhere.
int64_t wideBlockOf(int64_t fixed)
{
    int64_t q = fixed / unitsPerBlock;
    return (fixed % unitsPerBlock != 0 && fixed < 0) ? q - 1 : q;
}

int64_t clampedBlock(int64_t fixed, int64_t low, int64_t high)
{
    return std::clamp<int64_t>(wideBlockOf(fixed), low, high);
}

// Half an object's extent in fixed units. A size from a save or a peer may
// be absurd or NaN; far beyond any zone it makes no difference, so it is
// bounded to keep the sums below from wrapping.
int64_t halfExtent(float blocks, float factor)
{
    constexpr int64_t bound = int64_t{1} << 40;
    return std::clamp<int64_t>(fixedFromFloat(factor * blocks), -bound, bound);
}

// The footprint of an object in blocks, its x and y sizes swapped when it is
// turned by 90 degrees.
quoral::Vector3f turnedSize(const ZoneObject& object)
{
    quoral::Vector3f s = objectSize(object);
    if (object.orientation & 1)
        std::swap(s.x, s.y);
    return s;
}

// The size of the box an object marks: its turned size, but never more than
// its kind's box at the largest scale generation makes, so that one object
// from a save or a peer cannot flag a whole zone. A NaN size stays NaN and
// marks nothing.
quoral::Vector3f markedSize(const ZoneObject& object)
{
    ZoneObject largest = object;
    largest.scale = largestObjectScale;
    const quoral::Vector3f s = turnedSize(object), bound = turnedSize(largest);
    return quoral::Vector3f(std::min(s.x, bound.x), std::min(s.y, bound.y), std::min(s.z, bound.z));
}

uint64_t nextZoneSerial()
{
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

Zone::Zone(World* owner, int32_t zx, int32_t zy)
    : world(owner), zoneX(zx), zoneY(zy), fields(columnCount), serial(nextZoneSerial())
{
    if (renderAttachments().createChunk)
        chunk = renderAttachments().createChunk(*this);
}

Zone::~Zone()
{
    if (chunk && renderAttachments().destroyChunk)
        renderAttachments().destroyChunk(chunk);
}

bool Zone::containsBlock(int32_t x, int32_t y) const { return columnIndex(x, y) >= 0; }

bool Zone::containsPosition(const WorldPosition& p) const
{
    const int64_t zoneUnits = int64_t{size} * unitsPerBlock;
    int64_t x0 = zoneUnits * zoneX;
    int64_t y0 = zoneUnits * zoneY;
    return p.x >= x0 && p.x < x0 + zoneUnits && p.y >= y0 && p.y < y0 + zoneUnits;
}

void Zone::setBlock(int32_t x, int32_t y, int32_t z, Block block)
{
    if (Field* column = columnAt(x, y))
        setColumnBlock(*column, x, y, z, block);
}

void Zone::fillBelowOldBase(Field& column, int32_t x, int32_t y, int32_t z, int32_t oldBase)
{
    for (int32_t h = z + 1; h < oldBase; ++h) {
        BlockSample s = world->subsurfaceBlock(x, y, h, column.ridge, column.temperature,
                                               column.humidity, column.firelands,
                                               column.darkLands, column.enchanted);
        column.blocks[static_cast<size_t>(h - column.baseHeight)] = packBlock(s);
    }
}

void Zone::forEachColumn(int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                         const std::function<void(int32_t, int32_t)>& fn) const
{
    const int64_t zx = int64_t{size} * zoneX;
    const int64_t zy = int64_t{size} * zoneY;
    const int64_t xBegin = std::max<int64_t>(x0, zx), xEnd = std::min<int64_t>(x1, zx + size);
    const int64_t yBegin = std::max<int64_t>(y0, zy), yEnd = std::min<int64_t>(y1, zy + size);
    for (int64_t x = xBegin; x < xEnd; ++x) {
        for (int64_t y = yBegin; y < yEnd; ++y) {
            platform::clock::yieldProcessor();
            fn(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
}

bool Zone::addObject(const ZoneObject& object)
{
    if (!containsPosition(object.position))
        return false;
    objects.push_back(object);
    return true;
}

bool Zone::addDecorationIfInside(const ZoneDecoration& decoration)
{
    if (!containsBlock(blockOf(decoration.position.x), blockOf(decoration.position.y)))
        return false;
    decorations.push_back(decoration);
    return true;
}

int64_t Zone::firstFreeCreatureId() const
{
    // The zone's x and y, each biased into 0 … 2^26 − 1, sit in bits 6–31
    // and 38–63; a zone's first 64 ids count up in bits 0–5, and a zone with
    // more creatures goes on in bits 32–37, which no zone's first ids use.
    // So a zone has 4,096 ids of its own and no two zones ever share one.
    // Computed unsigned: ids of zones north of row 0 have the top bit set
    // and read negative, so nothing may assume a sign.
    constexpr uint32_t bias = 33554431u;
    constexpr uint64_t coordinateMask = (uint64_t{1} << 26) - 1;
    const uint64_t x = (static_cast<uint32_t>(zoneX) + bias) & coordinateMask;
    const uint64_t y = (static_cast<uint32_t>(zoneY) + bias) & coordinateMask;
    const uint64_t base = (y << 38) | (x << 6);
    constexpr uint64_t idsPerZone = 4096;
    uint64_t n = 0;
    auto idOf = [base](uint64_t i) { return static_cast<int64_t>(base | ((i >> 6) << 32) | (i & 63)); };
    while (n + 1 < idsPerZone && creatures.count(idOf(n)))
        ++n;
    // A zone never holds that many; past them the last id is replaced.
    return idOf(n);
}

ZoneCreature& Zone::addCreature(std::unique_ptr<ZoneCreature> record)
{
    if (record->id == 0)
        record->id = firstFreeCreatureId();
    std::unique_ptr<ZoneCreature>& slot = creatures[record->id];
    slot = std::move(record); // frees a record stored under the same id
    return *slot;
}

int Zone::spawnPositionCount(int32_t x, int32_t y, int32_t kind) const
{
    auto it = spawnPositions.find(SpawnKey{x, y, kind});
    return it == spawnPositions.end() ? 0 : static_cast<int>(it->second.size());
}

WorldPosition Zone::takeSpawnPosition(int32_t x, int32_t y, int32_t kind)
{
    if (kind == 3) {
        for (const ZoneObject& object : objects) {
            if (object.kind != 117)
                continue;
            WorldPosition p = object.position;
            float lift = objectSize(object).z;
            p.z = fixedAdd(p.z, fixedFromFloat(lift));
            return p;
        }
    }
    const SpawnKey key{x, y, kind};
    auto it = remainingSpawnPositions.find(key);
    if (it == remainingSpawnPositions.end()) {
        auto all = spawnPositions.find(key);
        if (all != spawnPositions.end())
            it = remainingSpawnPositions.emplace(key, all->second).first;
    }
    if (it != remainingSpawnPositions.end()) {
        std::vector<WorldPosition>& remaining = it->second;
        if (remaining.empty()) {
            auto all = spawnPositions.find(key);
            if (all != spawnPositions.end())
                remaining = all->second;
        }
        if (!remaining.empty()) {
            size_t index = static_cast<size_t>(rand()) % remaining.size();
            WorldPosition p = remaining[index];
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
            return p;
        }
    }
    const Field* centre = &fields[32 * size + 32];
    int64_t top = int64_t{centre->baseHeight} + centre->blockCount();
    return WorldPosition{(int64_t{size} * zoneX + 32) * unitsPerBlock + 32768,
                         (int64_t{size} * zoneY + 32) * unitsPerBlock + 32768,
                         top * unitsPerBlock};
}

WorldPosition Zone::takeAnySpawnPosition(int32_t x, int32_t y)
{
    for (int32_t kind : {2, 7, 16, 1}) {
        if (spawnPositionCount(x, y, kind) != 0)
            return takeSpawnPosition(x, y, kind);
    }
    return takeSpawnPosition(x, y, 0);
}

bool Zone::placeObjectOnGround(ZoneObject& object, bool requireSupport)
{
    WorldPosition& p = object.position;
    if (!containsPosition(p))
        return false;
    const quoral::Vector3f s = turnedSize(object);
    // Far above or below every column the answer is plain, and the steps
    // below stay clear of the ends of the block range.
    const int64_t height = p.z / unitsPerBlock;
    if (height < INT32_MIN + 64 || height > INT32_MAX - 64)
        return false;
    const int64_t hx = halfExtent(s.x * 0.5f, 1.0f);
    const int64_t hy = halfExtent(s.y * 0.5f, 1.0f);
    // An inset of about 0.01 block keeps a footprint off its neighbours.
    // Every block beyond the zone reads solid, so one ring of them answers
    // for all: a footprint wider than that is cut to it.
    const int64_t zoneX0 = int64_t{size} * zoneX, zoneY0 = int64_t{size} * zoneY;
    const int64_t x0 = clampedBlock(p.x - hx + 655, zoneX0 - 1, zoneX0 + size);
    const int64_t x1 = clampedBlock(p.x + hx - 655, zoneX0 - 1, zoneX0 + size);
    const int64_t y0 = clampedBlock(p.y - hy + 655, zoneY0 - 1, zoneY0 + size);
    const int64_t y1 = clampedBlock(p.y + hy - 655, zoneY0 - 1, zoneY0 + size);

    auto anyFilledAt = [&](int32_t z) {
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                if (getBlock(static_cast<int32_t>(x), static_cast<int32_t>(y), z).isFilled())
                    return true;
        return false;
    };
    auto allFilledAt = [&](int32_t z) {
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                if (!getBlock(static_cast<int32_t>(x), static_cast<int32_t>(y), z).isFilled())
                    return false;
        return true;
    };

    for (int i = 0; i < 20 && !anyFilledAt(blockOf(p.z)); ++i)
        p.z -= unitsPerBlock;
    for (int i = 0; i < 20 && anyFilledAt(blockOf(p.z)); ++i)
        p.z += unitsPerBlock;

    const int32_t bz = blockOf(p.z);
    if (requireSupport && !allFilledAt(bz - 1))
        return false;
    const int32_t bx = blockOf(p.x), by = blockOf(p.y);
    if (getBlock(bx, by, bz).type == BlockType::water)
        return false;
    const uint8_t below = getBlock(bx, by, bz - 1).type;
    if (below == 3 || below == BlockType::lava || below == BlockType::slime)
        return false;
    p.z = int64_t{bz} * unitsPerBlock;
    return true;
}

bool isClosableObjectKind(uint32_t kind)
{
    return (kind >= 3 && kind <= 6) || (kind >= 8 && kind <= 14) || kind == 16;
}

void Zone::rebuildObjectIndex()
{
    lightObjects.clear();
    treasurePositions.clear();
    interactiveObjectIndex.clear();
    for (const GroundItem& g : groundItems)
        if (g.item.type == 30)
            treasurePositions.push_back(g.position);
    for (size_t i = 0; i < objects.size(); ++i) {
        const ZoneObject& object = objects[i];
        const uint32_t k = object.kind;
        if (isClosableObjectKind(k))
            interactiveObjectIndex.push_back(static_cast<int32_t>(i));
        bool givesLight = k == 0 || k == 16 || (k >= 63 && k <= 66) || k == 83 ||
                          (k >= 112 && k <= 114) || k == 126;
        if (givesLight)
            lightObjects.push_back(object);
        if (k == 22) {
            const WorldPosition& p = object.position;
            if (!getBlock(blockOf(p.x), blockOf(p.y), blockOf(p.z)).hasFlag(BlockFlag::shrineGround))
                treasurePositions.push_back(p);
        }
    }
}

void Zone::markObjectBlocks()
{
    for (const auto& [x, y, z] : markedBlocks) {
        Block b = getBlock(x, y, z);
        if (b.hasFlag(BlockFlag::objectBlock)) {
            b.flags = static_cast<uint8_t>(b.flags & ~BlockFlag::objectBlock);
            setBlock(x, y, z, b);
        }
    }
    const int64_t zoneX0 = int64_t{size} * zoneX, zoneY0 = int64_t{size} * zoneY;
    for (const ZoneObject& object : objects) {
        const uint32_t k = object.kind;
        if (k == 17 || k == 18 || k == 20 || k == 95 || k == 96 || k == 125)
            continue;
        if (isClosableObjectKind(k) && object.openState == 0)
            continue;
        const quoral::Vector3f s = markedSize(object);
        const WorldPosition& p = object.position;
        const int64_t hx = halfExtent(s.x, 0.499f);
        const int64_t hy = halfExtent(s.y, 0.499f);
        const int64_t hz = halfExtent(s.z, 0.999f);
        // Only blocks of this zone and of the storable heights can carry the
        // flag; a box from an absurd scale is cut to them.
        // A sum that wraps leaves the box inverted, and so empty.
        const int64_t x0 = std::max<int64_t>(wideBlockOf(fixedAdd(p.x, -hx)), zoneX0);
        const int64_t x1 = std::min<int64_t>(wideBlockOf(fixedAdd(p.x, hx)), zoneX0 + size - 1);
        const int64_t y0 = std::max<int64_t>(wideBlockOf(fixedAdd(p.y, -hy)), zoneY0);
        const int64_t y1 = std::min<int64_t>(wideBlockOf(fixedAdd(p.y, hy)), zoneY0 + size - 1);
        const int64_t z0 = std::max<int64_t>(wideBlockOf(p.z), lowestBlockHeight);
        const int64_t z1 = std::min<int64_t>(wideBlockOf(fixedAdd(p.z, hz)), highestBlockHeight);
        uint8_t added = BlockFlag::objectBlock;
        if (k == 15)
            added |= BlockFlag::objectKind15;
        if (k >= 3 && k <= 5)
            added |= BlockFlag::passableObject;
        for (int64_t wx = x0; wx <= x1; ++wx) {
            for (int64_t wy = y0; wy <= y1; ++wy) {
                for (int64_t wz = z0; wz <= z1; ++wz) {
                    const int32_t x = static_cast<int32_t>(wx), y = static_cast<int32_t>(wy),
                                  z = static_cast<int32_t>(wz);
                    Block b = getBlock(x, y, z);
                    if (b.hasFlag(BlockFlag::objectBlock))
                        continue;
                    b.flags |= added;
                    setBlock(x, y, z, b);
                    markedBlocks.insert({x, y, z});
                }
            }
        }
    }
}

int noiseBand(int32_t x, int32_t y)
{
    float n = simplexNoise2D(x * 0.01 + 34234, y * 0.01 + 234234);
    if (n < -0.5f)
        return 0;
    if (n > 0.5f)
        return 1;
    return 2;
}

int pickGroupSize(int32_t bits)
{
    int sizes[5];
    int count = 0;
    for (int i = 0; i < 5; ++i)
        if (bits & (1 << i))
            sizes[count++] = 1 << i;
    if (count == 0)
        return 0;
    return sizes[rand() % count];
}

} // namespace zarn
