#include "core/math/floor_divide.h"
#include "world/world.h"

namespace zarn {

// Weighed like the soil colour: the block's own region place by distance
// alone, with no reach test.
quoral::Vector3f World::rockColourAt(int32_t x, int32_t y, int32_t z) const
{
    BiomeSample S;
    sampleBiomes(x, y, S);
    PlaceSample P;
    regionPlace(floorDivide(x, 1024), floorDivide(y, 1024), P);
    placeWeightAt(x, y, P);
    return rockColour(x, y, z, S.temperature(P.kind, P.weight), S.firelandsWeight(P.kind, P.weight),
                      S.darkLandsWeight(P.kind, P.weight));
}

} // namespace zarn
