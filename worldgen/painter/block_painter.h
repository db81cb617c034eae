#pragma once
#include <algorithm>
#include <cstdint>

#include "core/math/vector.h"
#include "core/records/block.h"

// The painter every built structure of a zone is drawn with: a local frame
// (rotation, mirror, origin) so a structure is written once and shows in four
// orientations, a colour scheme of up to three height bands, a block type, a
// write mask and an optional height cap. Shapes compute each cell's colour
// from the scheme and write through setBlock, which maps to the zone and
// applies the mask and the cap. A plain value bound to one zone; it owns
// nothing and is dropped after its cell or piece.
namespace zarn {

class Field;
class Zone;
class World;

class BlockPainter {
public:
    using Colour = quoral::Vector3f;

    // Write-mask bits.
    static constexpr int32_t onlyIntoOpen = 1;   // only into empty or water blocks
    static constexpr int32_t neverOverDry = 2;   // never over a block flagged dry
    static constexpr int32_t onlyOverDry = 4;    // only over a block flagged dry

    explicit BlockPainter(Zone* zone);
    BlockPainter(Zone* zone, int32_t x, int32_t y, int32_t z, int32_t width, int32_t depth,
                 int32_t rotation, bool mirror);
    // A painter for one piece, placed in the parent's local space; it keeps
    // the parent's bands (at the same world height) and resets the rest.
    static BlockPainter fromBuilder(const BlockPainter& parent, int32_t x, int32_t y, int32_t z,
                                    int32_t width, int32_t depth, int32_t rotation, bool mirror);

    // Maps the local box [0, W) × [0, D) onto the world box [x, x + width) ×
    // [y, y + depth) from height z; (W, D) swap for odd rotations. A
    // negative rotation leaves the frame unrotated.
    void setFrame(int32_t x, int32_t y, int32_t z, int32_t width, int32_t depth, int32_t rotation,
                  bool mirror);
    void setColour(const Colour& colour, int32_t mode);
    void setColours(const Colour& c0, int32_t mode0, float height0, const Colour& c1, int32_t mode1,
                    float height1, const Colour& c2, int32_t mode2, float height2,
                    bool followTerrain);
    void setTwoColours(const Colour& c0, int32_t mode0, float height0, const Colour& c1,
                       int32_t mode1, float height1, bool followTerrain);

    // ---- Coordinates ------------------------------------------------------

    quoral::Vector3i toWorld(int32_t i, int32_t j, int32_t k) const;
    quoral::Vector2i toWorldXY(int32_t i, int32_t j) const;
    quoral::Vector2i rotateXY(int32_t i, int32_t j) const;
    int32_t toWorldFacing(int32_t facing) const;
    Block getBlock(int32_t i, int32_t j, int32_t k) const;

    // ---- Writing and colour -----------------------------------------------

    // The one write path: frame, height cap, write mask, then the zone.
    void setBlock(int32_t i, int32_t j, int32_t k, Block block);
    Colour colourAt(int32_t i, int32_t j, int32_t k) const;
    // setBlock of the scheme's colour there; a block outside the zone is
    // never written, so its colour is not worked out.
    void paintBlock(int32_t i, int32_t j, int32_t k, uint8_t type, uint8_t flags,
                    uint8_t light = 0);
    // setBlock of one block at every height from k0 up to k1 (exclusive).
    void setColumn(int32_t i, int32_t j, int32_t k0, int32_t k1, Block block);
    // Each channel halved, clamped to 0 … 255 and truncated.
    static Block packColour(const Colour& rgb, uint8_t type, uint8_t flags, uint8_t light = 0)
    {
        auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v * 0.5f, 0.0f, 255.0f)); };
        return Block(channel(rgb.x), channel(rgb.y), channel(rgb.z), type, flags, light);
    }
    bool hasCap(int32_t i, int32_t j, int32_t k, int32_t capMode) const;
    void capBlock(int32_t i, int32_t j, int32_t k, int32_t capType, uint8_t flags);

    // ---- Shapes (local coordinates) -----------------------------------------

    void fillBox(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h);
    void fillBoxToGround(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                         int32_t capType, int32_t capMode);
    void clearBox(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h, uint8_t flags);
    void fillCylinder(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h, int32_t capType,
                      int32_t capMode);
    void fillCylinderToGround(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h,
                              int32_t capType, int32_t capMode);
    void clearLitCylinder(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h, uint8_t flags);
    void fillMound(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h);
    void fillSphere(float cx, float cy, float cz, float r);
    // Draws two random numbers (the noise offsets) before anything else.
    void fillNoisyBlob(float cx, float cy, float cz, float r);
    void shadeSphere(int32_t cx, int32_t cy, int32_t cz, int32_t r, uint8_t amount);
    void fillRingRamp(int32_t cx, int32_t cy, int32_t z, int32_t innerR, int32_t outerR,
                      int32_t rise);
    void fillRampX(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t rise0,
                   int32_t rise1, int32_t capType, int32_t capMode);
    void fillRampY(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t rise0,
                   int32_t rise1, int32_t capType, int32_t capMode);
    void fillInvertedCone(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h);
    void fillTubeX(int32_t x, int32_t cy, int32_t z0, int32_t z1, int32_t length, int32_t r);
    void fillTubeY(int32_t cx, int32_t y, int32_t z0, int32_t z1, int32_t length, int32_t r);
    void fillAlternatingRowX(int32_t x, int32_t y, int32_t z, int32_t length, int32_t w, int32_t h);
    void fillAlternatingRowY(int32_t x, int32_t y, int32_t z, int32_t length, int32_t w, int32_t h);
    void fillStripedRow(int32_t x, int32_t y, int32_t z, int32_t n, int32_t h);
    void fillLava(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h, uint8_t flags);
    void fillSlime(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h, uint8_t flags);
    void fillWater(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h, uint8_t flags);
    void chain(int32_t x, int32_t y, int32_t z, int32_t n);

    // ---- Composite pillars --------------------------------------------------

    void squarePillar(int32_t x, int32_t y, int32_t z, int32_t r, int32_t h, bool toGround);
    void plainPillar(int32_t x, int32_t y, int32_t z, int32_t r, int32_t h, bool toGround);
    void roundPillar(int32_t x, int32_t y, int32_t z, int32_t r, int32_t h, bool toGround);

    Zone* zone = nullptr;
    Colour colours[3] = {{255.0f, 255.0f, 255.0f}, {255.0f, 255.0f, 255.0f}, {0.0f, 0.0f, 0.0f}};
    int32_t colourModes[3] = {0, 0, 0};
    float bandHeights[3] = {0.0f, 0.0f, 0.0f};
    int32_t colourSalt = 0;
    bool bandsFollowTerrain = false;
    Colour accentColours[2] = {{255.0f, 255.0f, 255.0f}, {255.0f, 255.0f, 255.0f}};
    int32_t accentMode = 0;
    int32_t writeMask = 0;
    int32_t heightCap = 0;
    int32_t blockType = 6; // only its low byte is written
    // Column-major: frame[c][r]; columns are the world vectors of local i, j,
    // k, then the origin. Only turns about the vertical axis occur.
    int32_t frame[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

private:
    const World& world() const;
    bool columnInZone(int32_t i, int32_t j) const;
    // What a colour mode does at a block: nothing, scale the band's colour,
    // or replace it with the landscape's. It follows from the block and the
    // salt alone, never from the band's colour.
    struct ModeShade {
        enum How : uint8_t { keep, scale, replace };
        How how = keep;
        float factor = 1.0f;
        Colour colour;
        Colour applyTo(const Colour& c) const;
    };
    ModeShade modeShade(int32_t mode, int32_t salt, int32_t i, int32_t j, int32_t k) const;
    // Mode 1's shade at a world position.
    static ModeShade sparkle(const quoral::Vector3i& w);
    // The same, with the block's world position (w = toWorld(i, j, k)) known.
    ModeShade modeShade(int32_t mode, int32_t salt, int32_t i, int32_t j, int32_t k,
                        const quoral::Vector3i& w) const;
    // What the blocks of one column share: the ground the bands follow and,
    // when asked, the colour of each band whose mode does not vary upward. A
    // wall painted block by block would otherwise ask them once per block.
    struct ColumnScheme {
        float ground = 0.0f;
        bool shadeFixed[3] = {false, false, false};
        Colour fixedColours[3];
    };
    ColumnScheme columnScheme(int32_t i, int32_t j, bool withShades) const;
    Colour colourInColumn(const ColumnScheme& column, int32_t i, int32_t j, int32_t k,
                          const quoral::Vector3i& w) const;
    // The height above which the cap keeps a column's blocks out (+∞ without a cap).
    float capLimit(const quoral::Vector3i& w) const;
    // setBlock from the write mask on, at a world position in the column.
    void writeMasked(Field& column, const quoral::Vector3i& w, Block block);
    bool maskAllows(const Field& column, int32_t z) const;
    // Plain blocks of the scheme from k0 up to k1 (exclusive): setBlock of
    // plainBlock for each, with what the column shares worked out once.
    void paintColumn(int32_t i, int32_t j, int32_t k0, int32_t k1, uint8_t flags);
    // setBlock of blockAt(k, world position) from k0 up to k1 (exclusive),
    // the zone and the cap asked once for the column; blockAt is not asked
    // where the mask keeps the block out. `filled`: every block it gives
    // is one the zone stores as given (Zone::writeStoresAsGiven).
    template <class BlockAt>
    void writeUpColumn(int32_t i, int32_t j, int32_t k0, int32_t k1, bool filled, BlockAt blockAt);
    Colour modeColour(const Colour& c, int32_t mode, int32_t salt, int32_t i, int32_t j,
                      int32_t k) const;
    Block plainBlock(int32_t i, int32_t j, int32_t k, uint8_t flags) const;
    // From k0 up to top (exclusive), ending in the cap.
    void cappedColumn(int32_t i, int32_t j, int32_t k0, int32_t top, int32_t capType,
                      int32_t capMode);
    int32_t groundSearch(int32_t i, int32_t j, int32_t k0) const;
    int32_t rampGroundSearch(int32_t i, int32_t j, int32_t k0) const;
    bool inDisc(int32_t i, int32_t j, int32_t cx, int32_t cy, int32_t r) const;
    void fillTube(int32_t start, int32_t centre, int32_t z0, int32_t z1, int32_t length, int32_t r,
                  bool alongX);
    void fillAlternatingRow(int32_t start, int32_t across, int32_t z, int32_t length, int32_t w,
                            int32_t h, bool alongX);
    void fillLiquidBox(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                       int yieldsPerColumn, Block (BlockPainter::*blockAt)(int32_t, int32_t, int32_t, uint8_t) const,
                       uint8_t flags);
    Block lavaBlock(int32_t i, int32_t j, int32_t k, uint8_t flags) const;
    Block slimeBlock(int32_t i, int32_t j, int32_t k, uint8_t flags) const;
    Block waterBlockOf(int32_t i, int32_t j, int32_t k, uint8_t flags) const;
};

} // namespace zarn
