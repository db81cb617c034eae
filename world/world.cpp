#include "world/world.h"

#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "world/state/seeded_values.h"
#include "world/state/world_save_file.h"

#include <cstdio>
#include <utility>

namespace zarn {
namespace {

// A uniform draw from 0 … n − 1 that rejects the top remainder of the 15-bit
// range so that no value is favoured; a power of two divides 32,768 evenly
// and takes the next draw as it comes.
int uniformDraw(int n)
{
    int r = rand();
    if (32768 % n != 0) {
        while (!(r / n < 32767 / n))
            r = rand();
    }
    return r % n;
}

World::VillageLayout shuffledVillageLayout()
{
    World::VillageLayout layout = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0};
    for (int k = 1; k < 16; ++k)
        std::swap(layout[k], layout[uniformDraw(k + 1)]);
    return layout;
}

} // namespace

World::World() : World(nullptr) {}

void World::initialise(int32_t seed, const std::string& name)
{
    database.close();
    seed_ = seed;
    name_ = name;
    srand(static_cast<uint32_t>(seed));
    std::puts("SRAND initialize");
    std::fflush(stdout);
    // The number and order of these draws is part of what a seed means:
    // everything the thread draws afterwards follows them.
    for (VillageLayout& layout : villageLayouts_)
        layout = shuffledVillageLayout();
    worldSalt_ = rand() % 100000;
    for (int32_t& value : furtherValues_)
        value = rand() % 100000;
    fillSeededValues(seededValues, worldSalt_, furtherValues_);

    worldState = WorldState{};
    worldState.dayCount = 1;
    worldState.timeOfDay = 36000000.0f; // 10:00
    stateSaveBlocked = false;
    if (replica || name.empty())
        return;
    openSave();
}

} // namespace zarn
