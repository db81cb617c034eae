/*
 * Works out the colours the voxel programs should give, in functions that keep no state.
 * vertexColour lights a vertex; litPixel takes that colour, fades it to the fog colour and then to
 * the sky from background, and ends in finish, while skyPixel needs only the last two. Constants
 * holds the inputs as uploaded: the light direction already normalised, the fog distance inverted.
 */
#pragma once

#include "core/math/vector.h"

#include <algorithm>
#include <cmath>

// The voxel programs' arithmetic written out on the CPU, for one vertex with
// an identity world and view matrix and no point lights, and for the pixel
// programs at one pixel: what the GPU's results are checked against.
namespace shader_reference {

using quoral::Vector3f;
using quoral::Vector4f;

struct Constants {
    Vector4f material{1, 1, 1, 1};
    Vector4f front{1, 1, 1, 1}, back{0, 0, 0, 0}, ambient{0, 0, 0, 0};
    Vector3f lightDirection{0, 0, 1}; // unit length
    float glow = 0, white = 0;
    Vector4f sky1{0, 0, 0, 1}, sky2{0, 0, 0, 1}, fog{0, 0, 0, 1}, sun{0, 0, 0, 1};
    // z stretches the horizontal distance to the sun by the aspect ratio; with w at 0 background
    // returns the sky without a sun.
    Vector4f sunPos{0, 0, 1, 0};
    float fogScale = 1e-6f;
    float fogTranslation = 0;
    float alpha = 1;
};

inline float sat(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline Vector3f sat(const Vector3f& v) { return {sat(v.x), sat(v.y), sat(v.z)}; }
inline Vector3f rgb(const Vector4f& c) { return {c.x, c.y, c.z}; }
inline Vector3f mul(const Vector3f& a, const Vector3f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vector3f add(const Vector3f& a, const Vector3f& b) { return Vector3f::sum(a, b); }
inline Vector3f sub(const Vector3f& a, const Vector3f& b) { return Vector3f::difference(a, b); }
inline Vector3f scale(float s, const Vector3f& v) { return Vector3f::scaled(s, v); }
inline Vector3f lerp(const Vector3f& a, const Vector3f& b, float t) { return add(a, scale(t, sub(b, a))); }
inline float luminance(const Vector3f& c) { return Vector3f::dot({0.299f, 0.587f, 0.114f}, c); }
inline float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// COLOR0 of a vertex with face normal n, stored colour bytes and light byte.
inline Vector4f vertexColour(const Vector3f& n, const Vector3f& colourBytes, float lightByte, const Constants& k)
{
    const Vector3f c8 = scale(1.0f / 255.0f, colourBytes);
    const float a8 = lightByte / 255.0f;
    // A face towards the light gets 0.7 + 0.3 = 1, one edge-on 0.3, and one turned away 0 instead
    // of −0.4.
    const float f = std::max(0.0f, 0.7f * Vector3f::dot(n, k.lightDirection) + 0.3f);
    const float h = 0.5f + 0.5f * std::fabs(Vector3f::dot(n, {0.597022295f, 0.398014873f, 0.696526051f}));
    const Vector3f direct = sat(add(scale(f, rgb(k.front)), scale(h, rgb(k.back))));
    // The light byte scales the direct part alone, so at byte 0 the ambient part still shows.
    const Vector3f base = add(scale(a8 * k.material.w, direct), scale(h, rgb(k.ambient)));
    const Vector3f light = sat(base);
    const Vector3f c = scale(2.0f, c8);
    const float lum = luminance(c);
    // Held at 1 or more, so dim light can only strengthen the colour: ambient w 1 with green light
    // 0 gives 1.5.
    const float s = std::clamp(1.0f + 0.5f * (k.ambient.w - light.y), 1.0f, 2.0f);
    Vector3f coloured;
    for (int i = 0; i < 3; ++i)
        coloured[i] = std::clamp(s * c[i] + (1.0f - s) * lum, 0.0f, 2.0f);
    if (k.glow < 0)
        coloured = {lum, lum, lum};
    Vector3f o = mul(mul(light, rgb(k.material)), coloured);
    if (k.glow > 0)
        o = lerp(o, mul(c, rgb(k.material)), k.glow);
    const Vector3f out = sat(add(o, scale(k.white, sub({1, 1, 1}, o))));
    return {out.x, out.y, out.z, a8};
}

// The sky behind normalised device point (nx, ny), and g, its shifted height.
inline Vector3f background(float nx, float ny, const Constants& k, float& g)
{
    g = ny + k.fogTranslation;
    const Vector3f gradient = lerp(rgb(k.sky1), rgb(k.sky2), smooth(sat(0.4f * g + 0.2f)));
    const Vector3f horizon = add(scale(0.6f, rgb(k.fog)), scale(0.4f, rgb(k.sky1)));
    const Vector3f sky = lerp(horizon, gradient, smooth(sat(2.0f * g + 1.5f)));
    const float dx = (k.sunPos.x - nx) * k.sunPos.z, dy = k.sunPos.y - g;
    // Falls to 0 at distance 0.5 from the sun; at 0.25 it is 0.75, whose fourth power is about
    // 0.32.
    const float e = (1.0f - std::min(4.0f * (dx * dx + dy * dy), 1.0f)) * k.sunPos.w;
    return lerp(rgb(k.sun), sky, 1.0f - e * e * e * e);
}

// Expects channels from 0 to 1. The luminance weights add up to 1, so a grey stays grey, and the
// curve leaves 0, 0.5 and 1 where they are.
inline Vector3f finish(Vector3f c)
{
    const float m = luminance(c);
    c = {c.x, 0.65f * c.y + 0.35f * m, 0.65f * c.z + 0.35f * m};
    for (int i = 0; i < 3; ++i)
        c[i] = 3.0f * c[i] * c[i] - 2.0f * c[i] * c[i] * c[i];
    return c;
}

inline float fogAmount(const Vector3f& v, float fogScale)
{
    const float z2 = Vector3f::dot(v, v) * fogScale * fogScale;
    const float p = 1.0f - 0.75f * std::exp2(-403.95462f * fogScale);
    // At the fog distance z2 is 1 and the fog is full whatever p is; the test keeps log2 away from
    // 0.
    const float f = z2 > 0 ? std::min(1.0f, std::exp2(p * std::log2(z2))) : 0.0f;
    return smooth(f);
}

// The lit program without shininess.
inline Vector3f litPixel(const Vector4f& colour0, float nx, float ny, const Vector3f& viewPos, const Constants& k)
{
    float g;
    const Vector3f bg = background(nx, ny, k, g);
    Vector3f c = rgb(colour0);
    const float lum = luminance(c);
    const float kk = 1.0f + 0.25f * (1.0f - lum);
    for (int i = 0; i < 3; ++i)
        c[i] = kk * c[i] + (1.0f - kk) * lum;
    const float f = fogAmount(viewPos, k.fogScale);
    c = lerp(c, rgb(k.fog), f);
    // The sky comes in late: f = 0.5 mixes in half the fog colour but a sixteenth of sky, and f =
    // 1 leaves sky alone.
    c = sat(lerp(c, bg, f * f * f * f));
    return finish(c);
}

inline Vector3f skyPixel(float nx, float ny, const Constants& k)
{
    float g;
    return finish(sat(background(nx, ny, k, g)));
}

inline float waterAlpha(const Vector3f& viewPos, float alpha)
{
    // 0.75 at the camera, rising to 1 at 100 units, where 10000 × 0.000025 = 0.25.
    return std::min(1.0f, 0.75f + std::min(1.0f, Vector3f::dot(viewPos, viewPos) * 0.000025f)) * alpha;
}

} // namespace shader_reference
