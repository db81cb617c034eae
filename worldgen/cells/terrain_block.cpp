/*
 * Picks one block by a chain of tests in which the first match returns: lava, dark river, bare
 * ground, level surface, and last a slope mixed from surface and subsurface. The weights come from
 * the caller and are compared with 0.5, so lava wins where several are high. No state is kept
 * between calls.
 */
#include <algorithm>

#include "core/math/float_to_int.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"

// The block at a height of a column: lava and dark rivers, the rock and soil
// under the ground and on steep slopes, or the surface.
namespace zarn {

BlockSample World::terrainBlock(int32_t x, int32_t y, int32_t z, float height, float hW, float hE,
                                float hS, float hN, float ridge, float temperature, float humidity,
                                float dryness, float blend, float road, float firelands,
                                float darkLands, float enchanted, float lava,
                                float darkRiver) const
{
    BlockSample out;
    if (lava > 0.5f) {
        float n = simplexNoise2D(x * 0.1, y * 0.1) + simplexNoise2D(x * 0.05, y * 0.05);
        out.red = 255.0f;
        out.green = 50.0f * n + 50.0f;
        out.blue = 20.0f;
        out.light = 255;
        out.type = 17;
        out.flags = 0;
        return out;
    }
    if (darkRiver > 0.5f) {
        out.red = 30.0f;
        out.green = 20.0f * simplexNoise2D(x * 0.06, y * 0.06) + 120.0f;
        out.blue = 40.0f;
        out.light = 255;
        out.type = 19;
        out.flags = 0;
        return out;
    }
    int32_t top = floorToInt32(height);
    // All five columns must rise above z. A block in a cliff face fails this, as the lower
    // neighbour leaves it exposed, and goes on to the slope rules.
    bool buried = z < top && z < floorToInt32(hW) && z < floorToInt32(hE) && z < floorToInt32(hS)
        && z < floorToInt32(hN);
    if (buried || dryness > 0.5f || road > 0.5f || isShoreHeight(x, y, height)) {
        BlockSample u = subsurfaceBlock(x, y, z, ridge, temperature, humidity, firelands, darkLands,
                                        enchanted);
        // Fades the bare ground toward mid grey; at blend 1 all channels are 128.
        if (blend > 0.0f) {
            u.red = u.red + (128.0f - u.red) * blend;
            u.green = u.green + (128.0f - u.green) * blend;
            u.blue = u.blue + (128.0f - u.blue) * blend;
        }
        // A road keeps the colour of the rock or soil and changes only the type.
        if (road > 0.5f)
            u.type = 13;
        return u;
    }
    BlockSample s = surfaceBlock(x, y, z, temperature, humidity, firelands, darkLands, enchanted);
    // The 0 in both lists keeps lo ≤ 0 ≤ hi, whatever the neighbours.
    float lo = std::min({0.0f, hW - height, hE - height, hS - height, hN - height});
    float hi = std::max({0.0f, hW - height, hE - height, hS - height, hN - height});
    bool undercut = z < top && lo < -1.0f;
    if (!undercut && hi <= 1.0f)
        return s; // level ground
    // On a cliff face the drop to the lowest neighbour replaces the rise as the measure of
    // steepness.
    if (undercut)
        hi = -lo;
    // The mix is complete a third of a block past 1: a difference of 1.2 gives 0.6, so 60%
    // subsurface colour and its type as well.
    float a = std::min(1.0f, std::max(0.0f, (hi - 1.0f) * 3.0f));
    BlockSample u = subsurfaceBlock(x, y, z, ridge, temperature, humidity, firelands, darkLands,
                                    enchanted);
    BlockSample slope = a > 0.5f ? u : s;
    slope.red = u.red * a + s.red * (1.0f - a);
    slope.green = u.green * a + s.green * (1.0f - a);
    slope.blue = u.blue * a + s.blue * (1.0f - a);
    slope.light = s.light;
    return slope;
}

} // namespace zarn
