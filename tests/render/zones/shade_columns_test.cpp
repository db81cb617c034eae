#include "render/zones/shade_columns.h"

#include "render/zones/column_sunlight.h"
#include "render/zones/corner_light.h"
#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"
#include "tests/render/zones/zone_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

bool sameBits(const gfx::CornerShade& a, const gfx::CornerShade& b)
{
    return std::memcmp(&a.openness, &b.openness, sizeof(float)) == 0
        && std::memcmp(&a.light, &b.light, sizeof(float)) == 0;
}

// Every corner of the zone and one ring beyond it (answered the slow way),
// for each normal, at heights below every base, through the random columns
// and their rare towers, and far above them; with all nine zones loaded, and
// with the east neighbour missing, whose columns read as filled.
TEST(ShadeColumns, AnswerAsTheLayerCellByCellForEveryCornerAndNormal)
{
    std::vector<int32_t> heights = {-1000, 100, 1000};
    for (int32_t c = -9; c <= 18; ++c)
        heights.push_back(c);
    for (int32_t c = 250; c <= 272; c += 2)
        heights.push_back(c);
    const quoral::Vector3i normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

    for (bool eastLoaded : {true, false}) {
        SCOPED_TRACE(eastLoaded ? "all nine loaded" : "east neighbour missing");
        HandWorld w;
        zarn::srand(7);
        for (int32_t zx = -1; zx <= 1; ++zx)
            for (int32_t zy = -1; zy <= 1; ++zy) {
                if (!eastLoaded && zx == 1 && zy == 0)
                    continue;
                for (zarn::Field& f : w.addZone(zx, zy, 0).fields)
                    layRandomColumn(f);
            }
        gfx::ZoneNeighbourhood n(w.world, 0, 0, 8);
        gfx::FieldGrid G(n, 0, 0, 64, 64, 8);
        gfx::fillColumnLight(n, G, 0, 0, 64, 64, 8);
        const gfx::ShadeColumns columns(n, G, 0, 0, 64, 64);

        int mismatches = 0;
        for (int32_t a = -1; a <= 65; ++a)
            for (int32_t b = -1; b <= 65; ++b)
                for (int32_t c : heights)
                    for (const quoral::Vector3i& normal : normals) {
                        const gfx::CornerShade fast = columns.shadeAt(a, b, c, normal);
                        const gfx::CornerShade slow = gfx::cornerShade(n, G, a, b, c, normal);
                        if (!sameBits(fast, slow) && ++mismatches <= 3)
                            ADD_FAILURE() << "corner (" << a << ", " << b << ", " << c << ") normal ("
                                          << normal.x << ", " << normal.y << ", " << normal.z << "): "
                                          << fast.openness << ", " << fast.light << " instead of "
                                          << slow.openness << ", " << slow.light;
                    }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace
