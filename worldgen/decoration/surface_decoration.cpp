#include <algorithm>
#include <cmath>
#include <optional>

#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "core/math/coordinate_bounds.h"

// The pass that strews the small drawn things without behaviour over a
// finished zone. It reads every stored block once, tests the cheap block
// conditions before any noise, and draws from the generator in a fixed order:
// the same zone always gets the same decorations.
namespace zarn {

namespace {

float N(double a, double b) { return simplexNoise2D(a, b); }

// A draw divided by 32,767 in single precision.
float unitDraw() { return static_cast<float>(zarn::rand()) / 32767.0f; }
float quarterTurn() { return static_cast<float>(zarn::rand() % 4) * 90.0f; }
float anyAngle() { return static_cast<float>(zarn::rand()) * 360.0f / 32767.0f; }

// The three noises of a column, evaluated once and only when needed.
struct ColumnNoise {
    int32_t x, y;
    std::optional<float> u1v, u2v, ucv;
    float u1() { return u1v ? *u1v : *(u1v = N(0.01 * x + 9843, 0.01 * y + 8437)); }
    float u2() { return u2v ? *u2v : *(u2v = N(0.01 * x + 34234, 0.01 * y + 234234)); }
    float uc() { return ucv ? *ucv : *(ucv = N(0.05 * x + 9843, 0.05 * y + 8437)); }
};

struct Site {
    Zone& zone;
    const Field& f;
    ColumnNoise& noise;
    int32_t x, y, z;
    Block B, A;
    WorldPosition P;

    ZoneDecoration make(int32_t kind, float angle, float size, uint32_t flags) const
    {
        ZoneDecoration d;
        d.kind = kind;
        d.position = P;
        d.angle = angle;
        d.size = size;
        d.flags = flags;
        d.colour = quoral::Vector3f(1.0f, 1.0f, 1.0f);
        return d;
    }
    void add(const ZoneDecoration& d) const { zone.decorations.push_back(d); }
};

void fireLandRule(Site& s)
{
    const float angle = quarterTurn();
    if (s.noise.u1() > 0.0f) {
        s.add(s.make(19, angle, 0.075f, 6));
        return;
    }
    const float size = static_cast<float>(0.03 + 0.02 * (zarn::rand() / 32767.0));
    s.add(s.make(20, angle, size, 2));
}

// Dark lands and hot dry land: a grass pair where u1 > 0, else a plant pair
// with a size of its own; the grasses stand on any ground, the plants only
// on surface blocks.
void grassOrPlantRule(Site& s, int32_t grassA, int32_t grassB, int32_t plantA, int32_t plantB,
                      uint32_t plantFlags)
{
    ZoneDecoration d = s.make(0, anyAngle(), 0.075f, 6);
    const bool grass = s.noise.u1() > 0.0f;
    if (grass) {
        d.kind = s.noise.u2() > 0.0f ? grassA : grassB;
    } else {
        d.kind = s.noise.u2() > 0.5f ? plantA : plantB;
        d.flags = plantFlags;
        d.size = 0.05f + 0.05f * unitDraw();
    }
    if (s.B.type == 4 || grass)
        s.add(d);
}

void hotHumidRule(Site& s)
{
    ZoneDecoration d = s.make(0, anyAngle(), 0.075f, 6);
    if (s.noise.u1() > 0.0f) {
        d.kind = s.noise.u2() > 0.0f ? 6 : 5;
    } else if (s.noise.u2() > 0.5f) {
        d.kind = 21;
        d.size = 0.05f + 0.05f * unitDraw();
    } else {
        d.kind = 22;
        d.size = 0.1f + 0.02f * unitDraw();
    }
    if (s.B.type == 4 || d.kind == 5)
        s.add(d);
}

// The river weight of the block from its own samples, not the column's
// cached one (which used the zone's region place).
float freshRiverWeight(const World& world, int32_t x, int32_t y)
{
    BiomeSample S;
    PlaceSample Q;
    world.sampleBiomes(x, y, S);
    world.samplePlace(x, y, Q);
    const float road = world.roadWeight(x, y, Q.kind, Q.weight);
    return world.riverWeight(x, y, road, S.firelandsWeight(Q.kind, Q.weight),
                             S.darkLandsWeight(Q.kind, Q.weight), S.wetlandsWeight(), Q);
}

void temperateRule(Site& s)
{
    ZoneDecoration d = s.make(0, quarterTurn(), 0.075f, 2);
    if (freshRiverWeight(*s.zone.world, s.x, s.y) > 0.43f) {
        d.kind = 35;
        d.size = 0.09f;
        d.flags = 4;
        d.angle = anyAngle();
        if (s.B.type == 4)
            s.add(d);
        return;
    }
    if (s.noise.u1() > -0.1f) {
        if (s.f.humidity > 0.5f)
            d.kind = s.noise.u2() > 0.0f ? 22 : 6;
        else
            d.kind = s.noise.u2() > 0.0f ? 4 : 5;
    } else {
        d.kind = noiseBand(s.x, s.y);
    }
    if (d.kind == 4 || d.kind == 5 || d.kind == 6 || d.kind == 22)
        d.flags = 6;
    if (d.kind == 22)
        d.size = 0.1f + 0.02f * unitDraw();
    if (s.B.type == 4 || d.kind == 4 || d.kind == 5 || d.kind == 6)
        s.add(d);
}

void landRules(Site& s)
{
    if (s.B.type == 14)
        return fireLandRule(s);
    if (s.B.type == 10)
        return;
    if (s.f.darkLands > 0.3f)
        return grassOrPlantRule(s, 9, 10, 13, 14, 2);
    if (s.f.temperature >= 0.8f && s.f.humidity < 0.3f)
        return grassOrPlantRule(s, 7, 8, 11, 12, 6);
    if (s.f.temperature >= 0.8f)
        return hotHumidRule(s);
    temperateRule(s);
}

void waterRule(Site& s)
{
    const float angle = quarterTurn();
    int32_t kind = 17;
    float base = 0.1f;
    uint32_t flags = 6;
    if (s.noise.u1() > 0.0f) {
        kind = 15 + zarn::rand() % 2;
        base = kind == 15 ? 0.075f : 0.1f;
        flags = kind == 15 ? 6 : 2;
    }
    s.add(s.make(kind, angle, base * (1.0f + unitDraw()), flags));
}

// The rules for a surface block B that no special case took: type 12's own
// decorations, else now and then the land's or the deep water's.
void generalRules(Site& s)
{
    if (s.B.type == 12) {
        ZoneDecoration d = s.make(0, anyAngle(), 0.075f, 6);
        if (s.noise.u1() > 0.0f) {
            // These two arguments are formed in single precision.
            const float a = static_cast<float>(s.x) * 0.01f + 34234.0f;
            const float b = static_cast<float>(s.y) * 0.01f + 234234.0f;
            d.kind = N(a, b) > 0.0f ? 9 : 10;
        } else {
            d.kind = s.noise.u2() > 0.5f ? 13 : 14;
        }
        s.add(d);
        return;
    }
    const uint8_t t = s.B.type;
    if (!(t == 4 || t == 9 || t == 10 || t == 14 || t == 18 || s.z <= 0))
        return;
    if (!(std::fabs(s.noise.uc()) > 0.6f))
        return;
    if (zarn::rand() % 6 != 0)
        return;
    if (s.z > 0 || s.B.hasFlag(BlockFlag::dry))
        landRules(s);
    else if (s.z < -5)
        waterRule(s);
}

void decorateBlock(Site& s)
{
    const Block& B = s.B;
    const Block& A = s.A;
    if (B.hasFlag(BlockFlag::notStandable))
        return;
    const bool objectBase = B.hasFlag(BlockFlag::objectBlock) && !B.hasFlag(BlockFlag::objectKind15);
    if (!B.isFilled() && !objectBase)
        return;
    if (A.hasFlag(BlockFlag::shrineGround) && B.type != 4)
        return;
    if (B.type == 19 || B.type == 2)
        return;
    if (B.type == 0 && A.type == 18) {
        if (zarn::rand() % 20 == 0) {
            const float angle = quarterTurn();
            const float size = 0.06f + 0.04f * unitDraw();
            ZoneDecoration d = s.make(72, angle, size, 2);
            d.position.z -= fixedFromFloat(size * 20.0f);
            s.add(d);
        }
        return;
    }
    if (A.isFilled())
        return;
    if (A.type == 0 && B.type == 3) {
        const int r = zarn::rand();
        if (r % 2 != 0 && s.f.temperature > 0.2f) {
            if (std::fabs(s.noise.uc()) > 0.5f)
                s.add(s.make(35, anyAngle(), 0.09f, 4));
            return;
        }
    } else if (B.type == 17 && s.x % 16 == 0 && s.y % 16 == 0 && zarn::rand() % 3 != 0) {
        const float c = 0.5f + 0.5f * unitDraw();
        // The renderer sizes lava glows itself; the stored size is 0.
        ZoneDecoration d = s.make(76, 0.0f, 0.0f, 2);
        d.colour = quoral::Vector3f(c, 0.5f * c, 0.2f * c);
        s.add(d);
        return;
    }
    generalRules(s);
}

} // namespace

void Zone::decorateSurface()
{
    const int32_t x0 = size * zoneX, y0 = size * zoneY;
    for (int32_t x = x0; x < x0 + size; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = y0; y < y0 + size; ++y) {
            const Field& f = *columnAt(x, y);
            ColumnNoise noise{x, y, {}, {}, {}};
            const int32_t count = f.blockCount();
            for (int32_t l = 0; l < count; ++l) {
                const int32_t z = f.baseHeight + l + 1;
                Site s{*this, f, noise, x, y, z, f.getBlock(l), f.getBlock(l + 1),
                       WorldPosition{fixedFromInt(x) + 32768, fixedFromInt(y) + 32768,
                                     fixedFromInt(z)}};
                decorateBlock(s);
            }
        }
    }
    lightDecorations.clear();
    for (const ZoneDecoration& d : decorations)
        if (d.kind == 76 || (d.flags & 1u) != 0)
            lightDecorations.push_back(d);
}

bool Zone::hasHeadroom(int32_t x, int32_t y, int32_t z, int32_t step) const
{
    for (int32_t dx = -2; dx <= 2; ++dx)
        for (int32_t dy = -2; dy <= 2; ++dy) {
            const int32_t k = std::max(std::abs(dx), std::abs(dy)) / step;
            // Each column is found once for all its heights. Below its base
            // the ground is solid; above its stored blocks lies air or
            // water, and an empty stored block reads at most as water:
            // only the stored blocks in between need a look.
            const Field* column = columnAt(wrapAdd(x, dx), wrapAdd(y, dy));
            const int64_t lo = int64_t{z} + k - (column ? column->baseHeight : 0);
            const int64_t hi = int64_t{z} + std::max(7, k + 2) - (column ? column->baseHeight : 0);
            if (!column || lo < 0)
                return false;
            const int64_t top = std::min<int64_t>(hi, column->blockCount() - 1);
            for (int64_t i = lo; i <= top; ++i)
                if (column->blocks[static_cast<size_t>(i)].isFilled())
                    return false;
        }
    return true;
}

} // namespace zarn
