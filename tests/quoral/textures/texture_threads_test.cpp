/*
 * Runs four threads that create textures on one engine at the same time, then checks the ids and
 * registries once they have all finished. Transient textures have id -1 and stay out of the id
 * table; the others must fill a range from 0 without gaps.
 */
#include "../recording_engine.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace quoral;

// Textures may be made beside the library's own thread (glyph and image
// loading): the engine lock keeps the registries whole and the ids unique.
TEST(TextureThreads, IdsStayUniqueAndContiguousAcrossThreads)
{
    RecordingEngine engine;
    constexpr int threads = 4, perThread = 50;
    // Sized before the threads start, so each worker appends to its own inner vector and the outer
    // one never moves.
    std::vector<std::vector<Texture*>> made(threads);
    std::vector<std::thread> workers;
    const uint8_t pixels[4] = {1, 2, 3, 4};
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                made[static_cast<size_t>(t)].push_back(
                    engine.createTexture(1, 1, pixels, TextureFormat{}, u"t", i % 5 == 0));
        });
    for (std::thread& w : workers)
        w.join();

    std::set<int32_t> ids;
    int transient = 0;
    for (const auto& list : made)
        for (const Texture* texture : list) {
            if (texture->transient) {
                ++transient;
                EXPECT_EQ(texture->id, -1);
            } else {
                EXPECT_TRUE(ids.insert(texture->id).second) << "id " << texture->id << " twice";
            }
        }
    // Each thread makes 10 transient textures out of 50, which leaves 160 ids, 0 to 159.
    const int named = threads * perThread - transient;
    ASSERT_EQ(static_cast<int>(ids.size()), named);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), named - 1);
    EXPECT_EQ(engine.textures.size(), static_cast<size_t>(threads * perThread));
    EXPECT_EQ(engine.textureTable.size(), static_cast<size_t>(named));
}
