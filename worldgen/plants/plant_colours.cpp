/*
 * Works out a pair of colours, A and B, for a column from hashes of its position and the climate
 * passed in, so the same inputs give the same pair. The three methods each choose a base pair,
 * then let darken and enchant pull it, in that order. The running seed steps past values already
 * hashed, so changing an offset or the order recolours plants. Channels are plain floats here and
 * can lie outside 0 to 255.
 */
#include "core/random/position_hash.h"
#include "world/world.h"

// The crown colours of trees, shrubs and plants: a pair per column, chosen by
// xorshift steps of the position and pulled toward the dark lands' and the
// enchanted forests' tones.
namespace zarn {

namespace {

using Colour = quoral::Vector3f;

uint32_t X(uint32_t v) { return xorshift32(v); }

uint32_t X2(uint32_t s)
{
    s ^= s << 13;
    s ^= s >> 17;
    return s;
}

float f(uint32_t v) { return static_cast<float>(v); }

// Each channel c becomes c + (target − c)·a.
Colour toward(const Colour& c, const Colour& target, float a)
{
    return Colour(c.x + (target.x - c.x) * a, c.y + (target.y - c.y) * a, c.z + (target.z - c.z) * a);
}

const Colour iceTone{200.0f, 280.0f, 400.0f};

// At a weight of 1 the old pair is replaced outright, and at 0.5 a red of 0 in A becomes 50. Only
// the blue targets vary, 140 to 219 for A and 60 to 89 for B.
void darken(Colour& A, Colour& B, uint32_t r0, uint32_t r1, float dark)
{
    A = toward(A, Colour(100.0f, 100.0f, f(X(r0) % 80u + 140u)), dark);
    B = toward(B, Colour(60.0f, 60.0f, f(X(r1) % 30u + 60u)), dark);
}

void enchant(Colour& A, Colour& B, uint32_t r, float enchanted)
{
    const uint32_t m = X(r), n = X(r + 2u);
    A = toward(A, Colour(f(m % 55u + 200u), 0.0f, f(m % 200u)), enchanted);
    B = toward(B, Colour(100.0f, f(n % 50u + 100u), f(n % 55u + 200u)), enchanted);
}

uint32_t seedOf(int32_t x, int32_t y)
{
    // Hashing y before adding x keeps the seed from depending on x + y alone, which would colour
    // whole diagonals alike.
    return X(static_cast<uint32_t>(x) + X(static_cast<uint32_t>(y)));
}

} // namespace

void World::treeColours(int32_t x, int32_t y, Colour& A, Colour& B, float temperature,
                        float darkLands, float enchanted) const
{
    uint32_t s = seedOf(x, y);
    A = Colour(0.0f, 180.0f, 100.0f);
    B = Colour(255.0f, 320.0f, 0.0f);
    if (temperature < 0.15f)
        A = B = iceTone;
    if (darkLands > 0.01f) {
        darken(A, B, s, s + 1u, darkLands);
        // Steps past the two seeds darken has just used, so enchant does not repeat its hashes.
        s += 2u;
    }
    if (enchanted > 0.3f)
        enchant(A, B, s, enchanted);
}

void World::shrubColours(int32_t x, int32_t y, Colour& A, Colour& B, float darkLands,
                         float enchanted) const
{
    const uint32_t s = seedOf(x, y);
    const uint32_t e = X(s), g3 = X(s + 3u);
    A = Colour(f(e % 10u), f(e % 50u + 100u), f(e % 80u + 50u));
    B = Colour(f(g3 % 10u), f(g3 % 50u + 100u), f(g3 % 80u + 50u));
    uint32_t g = s + 6u;
    if (darkLands > 0.01f) {
        darken(A, B, g, s + 7u, darkLands);
        g = s + 8u;
    }
    if (enchanted > 0.3f)
        enchant(A, B, g, enchanted);
}

void World::plantColours(int32_t x, int32_t y, Colour& A, Colour& B, float temperature,
                         float humidity, float darkLands, float enchanted) const
{
    const uint32_t l = X(100u * static_cast<uint32_t>(x) + 43243u)
        + X(100u * static_cast<uint32_t>(y) + 983u);
    uint32_t r = 0;
    bool green = false;
    // The chance of green rises with temperature: none from this test at 0.2, about half at 0.3,
    // certain above 0.4. A column that fails still turns green one time in three.
    if ((temperature - 0.2f) * 5.0f > f(X(l) % 1000u) / 1000.0f) {
        green = true;
        r = l + 1u;
    } else if (X(l + 1u) % 3u == 0) {
        green = true;
        r = l + 2u;
    }
    if (green) {
        const uint32_t t = X(r);
        const float w = (0.5f - humidity) * 80.0f;
        A = Colour(f(t % 20u) + w, f(t % 60u + 100u), f(t % 30u));
        if (humidity > 0.5f)
            A.z = f(t % 30u) - w;
        // B must be taken from A before the shift below. It ends up k + 20 above A in red and
        // green, and 80 below it in blue.
        const float k = f(X(r + 3u) % 100u + 50u);
        B = Colour(A.x + k, A.y + k, A.z);
        A = Colour(A.x - 20.0f, A.y - 20.0f, A.z + 80.0f);
        r += 4u;
    } else {
        const uint32_t u = X(l + 2u), v = X(l + 5u);
        r = l + 6u;
        if (humidity < 0.5f) {
            A = Colour(f(u % 55u + 200u), f(u % 150u), f(u % 50u));
            const float k = f(v % 100u + 60u);
            B = Colour(A.x + k, A.y + k, A.z);
        } else {
            const uint32_t w = X(l + 3u);
            const float k = f(X(l + 6u) % 50u + 100u);
            r = l + 7u;
            if ((X2(l + 2u) & 1u) != 0) {
                A = Colour(f(w % 50u + 180u), f(w % 50u + 120u), f(w % 50u + 240u));
            } else {
                const uint32_t q = v % 80u;
                A = Colour(f(w % 100u + 150u + q), f(q), f(w % 230u + q));
            }
            B = Colour(A.x + k, A.y + k, A.z + k);
        }
    }
    if (darkLands > 0.01f) {
        darken(A, B, r, r + 1u, darkLands);
        r += 2u;
    }
    // Ice replaces the pair after darkening, so dark lands do not tint it, whereas enchant still
    // does.
    if (isIce(x, y, temperature, 0.0f, 0.0f, 0.0f, 0.0f) != 0.0f)
        A = B = iceTone;
    if (enchanted > 0.3f)
        enchant(A, B, r, enchanted);
}

} // namespace zarn
