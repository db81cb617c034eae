/*
 * Ages debris and sparks, moves the debris through the world's blocks and drops what has outlived
 * its lifetime. updateDebris applies gravity and spin, then picks one of three ways to move a
 * particle: falling until it touches, colliding, or free. Positions are fixed point with 65536
 * units to a block, while velocities are floats in blocks per second, so each move passes through
 * toFixed.
 */
#include "game/effects/effects.h"

#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

constexpr float gravity = 30.0f; // blocks per second²

int64_t toFixed(float blocks) { return fixedFromDouble(blocks); }

// The shift rounds down, also below zero: -32768, half a block under the origin, is in block -1,
// where a division would give 0.
int32_t blockOf(int64_t fixed) { return int32_t(fixed >> 16); }

// Stops a colliding particle: water and empty blocks let it through, and
// the drips of special decorations also pass leaves, vines and glass.
bool stopsParticle(const Block& block, int32_t kind)
{
    if (block.type == 0 || block.type == 2)
        return false;
    if (kind == 4 && (block.type == 7 || block.type == 8 || block.type == 11))
        return false;
    return true;
}

// Cuts a move into steps shorter than a block, so that none is jumped over: a length of 2.5 gives
// 3 steps of about 0.83. The cap of 10 bounds the block lookups; moves longer than 10 blocks take
// longer steps.
int32_t subSteps(const quoral::Vector3f& move)
{
    const float length = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z);
    return std::min(int32_t(std::floor(length)) + 1, 10);
}

// Falls until it touches any block; false when it has touched one.
bool fallUntilTouch(Particle& p, const World& world, float d)
{
    const quoral::Vector3f move(p.velocity.x * d, p.velocity.y * d, p.velocity.z * d);
    const int32_t n = subSteps(move);
    for (int32_t i = 0; i < n; ++i) {
        p.position.x += toFixed(move.x / float(n));
        p.position.y += toFixed(move.y / float(n));
        p.position.z += toFixed(move.z / float(n));
        // Any type but 0 counts as a touch, water included, unlike in stopsParticle.
        if (world.getBlockAt(p.position.x, p.position.y, p.position.z).type != 0)
            return false;
    }
    return true;
}

void moveColliding(Particle& p, const World& world, float d)
{
    const quoral::Vector3f move(p.velocity.x * d, p.velocity.y * d, p.velocity.z * d);
    const int32_t n = subSteps(move);
    for (int32_t i = 0; i < n; ++i) {
        // One axis at a time, so a particle that hits a wall loses only its speed into the wall
        // and slides on along the other two.
        for (int32_t axis = 0; axis < 3; ++axis) {
            float& v = axis == 0 ? p.velocity.x : axis == 1 ? p.velocity.y : p.velocity.z;
            int64_t& c = axis == 0 ? p.position.x : axis == 1 ? p.position.y : p.position.z;
            // The velocity may have been stopped on an earlier sub-step.
            const int64_t step = toFixed(v * d / float(n));
            // A stopped axis has v at 0, so its remaining sub-steps end here without a block
            // lookup.
            if (step == 0)
                continue;
            c += step;
            if (!stopsParticle(world.getBlock(blockOf(p.position.x), blockOf(p.position.y), blockOf(p.position.z)),
                               p.kind))
                continue;
            c -= step;
            v = 0;
            if (axis == 2) {
                // Landed: it lies still until its life ends.
                p.velocity = {0, 0, 0};
                p.spin = {0, 0, 0};
            }
        }
    }
}

} // namespace

void updateDebris(std::vector<Particle>& particles, const World& world, int32_t dt)
{
    if (particles.size() > maxDebrisParticles)
        particles.resize(maxDebrisParticles);
    const float d = float(dt) / 1000.0f;
    std::vector<Particle> kept;
    kept.reserve(particles.size());
    for (Particle& p : particles) {
        p.age += dt;
        bool alive = true;
        // A negative age is a delay: the particle ages but stays put until it reaches 0. Frozen
        // particles and kind 3 age without moving at all.
        if (p.age >= 0 && !p.frozen && p.kind != 3) {
            if (p.kind != 7) {
                // Kinds 4 and 8 keep their vertical speed but still spin. For the others a 16 ms
                // frame takes 0.48 from velocity.z.
                if (p.kind != 4 && p.kind != 8)
                    p.velocity.z -= gravity * d;
                p.rotation = {p.rotation.x + p.spin.x * d, p.rotation.y + p.spin.y * d, p.rotation.z + p.spin.z * d};
            }
            // Only the way down ends at a touch; while rising, kind 6 moves by its collides flag
            // like the rest.
            if (p.kind == 6 && p.velocity.z < 0) {
                alive = fallUntilTouch(p, world, d);
            } else if (p.collides) {
                moveColliding(p, world, d);
            } else {
                p.position.x += toFixed(p.velocity.x * d);
                p.position.y += toFixed(p.velocity.y * d);
                p.position.z += toFixed(p.velocity.z * d);
                p.rotation = {p.rotation.x + p.spin.x * d, p.rotation.y + p.spin.y * d, p.rotation.z + p.spin.z * d};
            }
        }
        // A particle whose age equals its lifetime is still kept; ageSparks draws the same line.
        if (alive && p.age <= p.lifetime)
            kept.push_back(p);
    }
    particles.swap(kept);
}

void ageSparks(std::vector<GameLight>& sparks, int32_t dt)
{
    for (GameLight& spark : sparks)
        spark.age += dt;
    std::erase_if(sparks, [](const GameLight& spark) { return spark.age > spark.lifetime; });
}

} // namespace zarn
