/*
 * Breaks a voxel model into debris particles. burstParticles walks the grid, keeps a random half
 * of the surface voxels and gives each a place, speed, spin and tinted colour; Game::burstModel
 * adds the result to debrisParticles. The random draws come from the shared generator, so adding
 * or moving one changes the outcome of those after it.
 */
#include "game/events/model_burst.h"

#include "core/random/crt_random.h"
#include "game/game.h"
#include "render/models/sprite.h"

#include <deque>

namespace zarn {

namespace {

// Tells solid voxels from the special colours, which are neither drawn into the burst nor count as
// cover for a neighbour.
bool ordinaryVoxel(const Sprite& model, int32_t x, int32_t y, int32_t z)
{
    return !isSpecialVoxelColour(model.voxelAt(x, y, z), false);
}

// Inside the model: every neighbour across a face is an ordinary voxel;
// outside the grid counts as empty.
bool isInterior(const Sprite& model, int32_t i, int32_t j, int32_t k)
{
    return ordinaryVoxel(model, i - 1, j, k) && ordinaryVoxel(model, i + 1, j, k) &&
           ordinaryVoxel(model, i, j - 1, k) && ordinaryVoxel(model, i, j + 1, k) &&
           ordinaryVoxel(model, i, j, k - 1) && ordinaryVoxel(model, i, j, k + 1);
}

// Gives a spin from -50 to 50.
float spinDraw() { return (float(zarn::rand()) / 32767.0f - 0.5f) * 100.0f; }

} // namespace

std::vector<Particle> burstParticles(const Sprite& model, const quoral::Matrix& placement,
                                     const quoral::Vector4f& tint, int32_t kind, int64_t originX, int64_t originY)
{
    const int32_t sx = model.getSizeX(), sy = model.getSizeY(), sz = model.getSizeZ();
    const quoral::Vector3f centre =
        placement.transformPoint(quoral::Vector3f(float(sx) / 2.0f, float(sy) / 2.0f, float(sz) / 2.0f));
    // The matrix without its translation: the particle's position holds the place, and the matrix
    // keeps only turn and scale.
    quoral::Matrix turn = placement;
    turn.m[12] = turn.m[13] = turn.m[14] = 0.0f;
    std::deque<Particle> burst;
    for (int32_t i = 0; i < sx; ++i)
        for (int32_t j = 0; j < sy; ++j)
            for (int32_t k = 0; k < sz; ++k) {
                const uint8_t* rgb = model.voxelAt(i, j, k);
                // Hidden voxels are dropped before any random draw, so only surface voxels use up
                // numbers from the generator.
                if (isSpecialVoxelColour(rgb, false) || isInterior(model, i, j, k))
                    continue;
                if (zarn::rand() & 1)
                    continue;
                Particle p;
                p.kind = kind;
                // A start from -999 to 0 staggers the pieces, which is the delay before they move.
                p.age = -(zarn::rand() % 1000);
                const quoral::Vector3f at = placement.transformPoint(quoral::Vector3f(float(i), float(j), float(k)));
                // Only x and y have the drawing origin taken out; z is already a world height.
                p.position = {fixedFromDouble(at.x) - originX, fixedFromDouble(at.y) - originY,
                              fixedFromDouble(at.z)};
                // The speed is twice the offset from the centre, so outer pieces fly faster: 3
                // units to the right gives 6.
                p.velocity = {2.0f * (at.x - centre.x), 2.0f * (at.y - centre.y), 2.0f * (at.z - centre.z)};
                p.rotation = {0, 0, 0};
                const float spinX = spinDraw();
                const float spinY = spinDraw();
                const float spinZ = spinDraw();
                p.spin = {spinX, spinY, spinZ};
                // Channels are scaled to 0 to 1 before tinting: 255 under a tint of 0.5 gives 0.5.
                p.colour = {float(rgb[0]) / 255.0f * tint.x, float(rgb[1]) / 255.0f * tint.y,
                            float(rgb[2]) / 255.0f * tint.z, 1.0f * tint.w};
                p.matrix = turn;
                p.size = 1.0f;
                p.collides = true;
                p.frozen = false;
                p.lifetime = 5000;
                // Adding at a random end breaks up the scan order of the grid; the deque makes
                // both ends cheap.
                if (zarn::rand() & 1)
                    burst.push_front(p);
                else
                    burst.push_back(p);
            }
    return {burst.begin(), burst.end()};
}

void Game::burstModel(const Sprite* model, const quoral::Matrix& placement, const quoral::Vector4f& tint,
                      int32_t kind)
{
    // A missing body part is passed as null and adds nothing, so callers need not test each part.
    if (!model)
        return;
    for (Particle& p : burstParticles(*model, placement, tint, kind, drawingOriginX, drawingOriginY))
        debrisParticles.push_back(p);
}

} // namespace zarn
