#pragma once
#include <cstdint>

#include "core/math/vector.h"
#include "core/records/block.h"

// Trees, stumps and fallen logs grown straight into a zone's blocks. Each
// species is a fixed recipe of strokes (balls, branches, twigs, discs,
// trunks, leaf balls) painted with a colour gradient from the plant's foot to
// its top; every random choice comes from the caller-seeded generator in a
// fixed order, so a plant that straddles two zones grows the same in both
// and each keeps its own part.
namespace zarn {

class Zone;
class World;

// The climate a plant samples at its column.
struct PlantClimate {
    float temperature = 0.0f;
    float humidity = 0.0f;
    float darkLands = 0.0f;
    float enchanted = 0.0f; // the place weight inside an EnchantedForest, else 0
};

PlantClimate samplePlantClimate(const World& world, int32_t x, int32_t y);

// Two draws.
quoral::Vector3f randomWoodColour();

class PlantBuilder {
public:
    using Colour = quoral::Vector3f;
    // A stroke's position in blocks.
    struct Point {
        int32_t x = 0, y = 0, z = 0;
    };

    explicit PlantBuilder(Zone* zone);

    // ---- Strokes ------------------------------------------------------------

    Colour colourAt(int32_t x, int32_t y, int32_t z) const;
    // Plants never overwrite structures (blocks flagged dry).
    void putBlock(int32_t x, int32_t y, int32_t z, Block block);
    void woodBall(int32_t x, int32_t y, int32_t z, float r);
    // Returns the point one step past the last ball.
    Point branch(Point start, Colour direction, float r0, float r1, int32_t steps);
    Point twig(Point start, Colour direction, int32_t steps);
    void disc(int32_t x, int32_t y, int32_t z, float r, Block block);
    void trunk(int32_t x, int32_t y, int32_t z, float r0, float r1, int32_t layers);
    void flaredTrunk(int32_t x, int32_t y, int32_t z, float r0, float r1, int32_t layers);
    void leafBall(int32_t x, int32_t y, int32_t z, float rh, float rv, bool snowy);
    void vineBall(int32_t x, int32_t y, int32_t z, float rh, float rv);

    // ---- Species --------------------------------------------------------------

    void leafTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e);
    void conifer(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e);
    void branchingTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e);
    void jungleTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e);
    void palmTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e);
    void treeStump(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e);
    void logAlongX(int32_t x, int32_t y, int32_t z, float r, int32_t length, bool hollow);
    void logAlongY(int32_t x, int32_t y, int32_t z, float r, int32_t length, bool hollow);

    Zone* zone = nullptr;
    int32_t baseZ = 0;
    int32_t topZ = 0;
    Colour colourLow{255.0f, 255.0f, 255.0f};
    Colour colourHigh{255.0f, 255.0f, 255.0f};
    int32_t speckled = 0; // 1: dark specks in the wood

private:
    const World& world() const;
    void setGradient(int32_t low, int32_t high, const Colour& lowColour, const Colour& highColour);
    Block wood(int32_t x, int32_t y, int32_t z, float brightness = 1.0f) const;
    void roots(int32_t x, int32_t y, int32_t z, float r, int32_t steps);
    // Leaves only into open blocks; with vines hanging from some of them.
    void leaves(int32_t x, int32_t y, int32_t z, float rh, float rv, uint8_t type, bool vines);
    void hangVine(int32_t x, int32_t y, int32_t z, Block leaf);
    // Fruit at one crown end in three … one in ten, by an xorshift counter.
    void dropFruitAt(Point end, uint32_t& counter);
    // Fruit (kinds 78 … 80) or a glow (77), only when inside the zone.
    void dropObject(uint32_t kind, Point p, const Colour& tint);
    void log(int32_t x, int32_t y, int32_t z, float r, int32_t length, bool hollow, bool alongX);
};

} // namespace zarn
