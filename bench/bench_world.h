#pragma once
#include "world/world.h"

// The world of seed 123 the benchmarks share, made on first use and kept for
// the life of the process: only the zones and lands they ask of it vary.
inline zarn::World& benchWorld()
{
    static zarn::World* world = [] {
        auto* w = new zarn::World();
        w->initialise(123, "world");
        return w;
    }();
    return *world;
}
