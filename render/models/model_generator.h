#pragma once

#include "core/math/vector.h"

#include <cstdint>

namespace zarn {

class Sprite;

// Grows an artifact's 24 × 24 × 24 model from its kind (0 vase, 1 wand,
// 2 ring, 3 block, 4 bevelled gem, 5 crown, 6 sceptre, any other a dark
// sphere) and seed, and meshes it. Everything follows from the two numbers,
// so every player sees the same artifact alike. Colours are on the doubled
// scale (about 0 … 260) and written at half their value.
class ModelGenerator {
public:
    static constexpr int32_t gridSize = 24;
    using Colour = quoral::Vector3f;

    explicit ModelGenerator(Sprite* target = nullptr) : target(target) {}

    // `model` must be a fresh model; it becomes the target.
    void generate(Sprite& model, int32_t kind, int32_t seed);

    // The fill primitives, on the target's grid. Positions outside it are
    // skipped; later writes replace earlier ones. Gradients run from p to q
    // with the parameter each primitive names.
    void fillBox(int32_t x0, int32_t y0, int32_t z0, int32_t sx, int32_t sy, int32_t sz, const Colour& p,
                 const Colour& q);
    void fillCylinder(int32_t cx, int32_t cy, int32_t z0, int32_t r, int32_t h, const Colour& p, const Colour& q);
    void fillCylinderAcross(int32_t cx, int32_t y0, int32_t cz, int32_t r, int32_t length, const Colour& p,
                            const Colour& q);
    void fillTube(int32_t cx, int32_t y0, int32_t cz, int32_t r, int32_t length, int32_t wall, const Colour& p,
                  const Colour& q);
    // Between the squared distances inner2 and r² from the axis along y.
    void fillRingAcross(int32_t cx, int32_t y0, int32_t cz, int32_t r, int32_t length, float inner2,
                        const Colour& p, const Colour& q);
    void fillHalfDiscA(int32_t cx, int32_t y0, int32_t z0, int32_t r, int32_t length, const Colour& p,
                       const Colour& q);
    void fillHalfDiscB(int32_t x0, int32_t cy, int32_t z0, int32_t r, int32_t length, const Colour& p,
                       const Colour& q);
    void fillSphere(int32_t cx, int32_t cy, int32_t cz, int32_t r, const Colour& p, const Colour& q);
    void fillBevelledBox(int32_t cx, int32_t cy, int32_t cz, int32_t r, const Colour& p, const Colour& q, float w1,
                         float w2, float w3, float w4);

private:
    // D(n): one xorshift step of the counter value itself.
    static uint32_t draw(uint32_t n);
    // Red from D(n + 2), green from D(n + 1), blue from D(n).
    static Colour drawColour(uint32_t n, uint32_t redRange, uint32_t redBase, uint32_t greenRange,
                             uint32_t greenBase, uint32_t blueRange, uint32_t blueBase);
    static Colour drawBrightColour(uint32_t n) { return drawColour(n, 250, 10, 250, 10, 250, 10); }
    static Colour drawMetalColour(uint32_t n) { return drawColour(n, 70, 180, 130, 120, 100, 10); }
    // 0 … 0.999.
    static float drawWeight(uint32_t n);

    void buildVase();
    void buildWand();
    void buildRing();
    void buildBlock();
    void buildGem();
    void buildCrown();
    void buildSceptre();
    void buildSphere();

    void put(int32_t x, int32_t y, int32_t z, const Colour& c);
    void putGradient(int32_t x, int32_t y, int32_t z, const Colour& p, const Colour& q, float t);
    bool isEmpty(int32_t x, int32_t y, int32_t z) const;

    Colour colourA, colourB, colourC, colourD;
    uint32_t counter = 0;
    Sprite* target;
    int32_t kind = 0;
    int32_t seed = 0;
};

// Hue in degrees, saturation and value 0 … 1.
quoral::Vector3f rgbToHsv(const quoral::Vector3f& rgb);
quoral::Vector3f hsvToRgb(const quoral::Vector3f& hsv);

} // namespace zarn
