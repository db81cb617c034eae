#include "render/frame/occlusion_picture.h"
#include "render/frame/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace occlusion_picture_threads {

using Box = gfx::OccluderList::Box;

// An eye `height` blocks up at x = y = 0 looking along +y, z up: clip x = x,
// clip y = z − height, w = y (a 90-degree view).
quoral::Matrix lookingAlongY(float height)
{
    quoral::Matrix m;
    for (float& v : m.m)
        v = 0;
    m.m[0] = 1;
    m.m[9] = 1;
    m.m[13] = -height;
    m.m[7] = 1;
    m.m[6] = 1;
    return m;
}

// Hilly ground in zones of 16 × 16 columns ahead of the eye, nearest zone
// first, a ridge in the second row of zones: squares of 4 × 4 columns
// each give three layers of ground, the lower ones reaching below the
// zone's bounds, and some zones a wall on the ground.
gfx::OccluderList hillyGround(uint32_t seed)
{
    uint32_t state = seed;
    auto draw = [&](int32_t n) {
        state = state * 1664525u + 1013904223u;
        return int32_t((state >> 16) % uint32_t(n));
    };
    gfx::OccluderList list;
    for (int32_t zy = 0; zy < 8; ++zy)
        for (int32_t zx : {0, -1, 1, -2, 2, -3, 3}) {
            const float x0 = float(zx * 16), y0 = float(zy * 16 + 4);
            const auto first = uint32_t(list.boxes.size());
            float low = 1e9f, high = -1e9f;
            for (int32_t s = 0; s < 16; ++s) {
                const float top = float((zy == 1 ? 10 : 0) + draw(8));
                const float sx = x0 + float(4 * (s % 4)), sy = y0 + float(4 * (s / 4));
                for (int32_t layer = 0; layer < 3; ++layer)
                    list.boxes.push_back({{sx, sy, top - float(4 * (layer + 1))}, {sx + 4, sy + 4, top - float(4 * layer)}});
                low = std::min(low, top - 1), high = std::max(high, top);
            }
            if (draw(3) == 0) {
                const float wx = x0 + float(draw(12)), wy = y0 + float(draw(12));
                list.boxes.push_back({{wx, wy, high}, {wx + 4, wy + 1, high + float(3 + draw(6))}});
                high += 9;
            }
            list.addZone({{x0 - 1, y0 - 1, low - 1}, {x0 + 17, y0 + 17, high + 1}}, first);
        }
    return list;
}

// A wall near the eye over the left half of the view, up to a little above
// the eye, and a zone behind it whose bounds lie partly behind the wall,
// partly in the open on the right, its own occluder a wall reaching far
// higher: some strips see the zone hidden, others not, and all must then
// draw its wall, which rises above the near one in the strips of the left.
gfx::OccluderList zoneHalfBehindAWall()
{
    gfx::OccluderList list;
    list.boxes.push_back({{-30, 5, -2}, {0, 6, 6}});
    list.addZone(list.boxes[0], 0);
    list.boxes.push_back({{-12, 40, -30}, {12, 41, 30}});
    list.addZone({{-12, 40, 0}, {12, 42, 2}}, 1);
    return list;
}

// A street's house front from beside the eye to far ahead, on the left,
// and a zone of ground behind it: the front reaches behind the eye's near
// limit, so it is drawn a part at a time in every strip.
gfx::OccluderList streetFront()
{
    gfx::OccluderList list;
    list.boxes.push_back({{-4, -3, -20}, {-3, 60, 12}});
    list.addZone(list.boxes[0], 0);
    for (int32_t s = 0; s < 12; ++s)
        list.boxes.push_back({{float(s * 4 - 24), 30, -20}, {float(s * 4 - 20), 34, float(s % 3)}});
    list.addZone({{-25, 29, -21}, {25, 35, 3}}, 1);
    return list;
}

// The picture as one thread draws it, an occluder at a time.
gfx::OcclusionBuffer drawnInTurn(const gfx::OccluderList& list, const quoral::Matrix& view, int32_t& zonesHidden)
{
    gfx::OcclusionBuffer buffer;
    buffer.begin(view, 160, 90);
    zonesHidden = 0;
    for (const gfx::OccluderList::Zone& zone : list.zones) {
        if (buffer.isHidden(zone.bounds.lo, zone.bounds.hi)) {
            ++zonesHidden;
            continue;
        }
        for (uint32_t b = zone.first; b < zone.end; ++b)
            if (!buffer.isHidden(list.boxes[b].lo, list.boxes[b].hi))
                buffer.addOccluder(list.boxes[b].lo, list.boxes[b].hi);
    }
    return buffer;
}

// Drawn in strips on one to six workers besides the caller, as many strips
// as threads however few the boxes, frame after frame on the same pools,
// the picture is the one a single thread draws an occluder at a time, cell
// for cell: the strips decide together which
// zones lie hidden, even where a zone's occluders reach past its bounds;
// what a list kept from a frame of another view holds is not taken for
// this one's; and boxes asked about on all the threads at once get the
// answers one thread gets.
TEST(OcclusionPictureThreads, TheSamePictureAndAnswersOnEveryNumberOfThreads)
{
    std::vector<std::unique_ptr<gfx::WorkerPool>> pools;
    for (int32_t workers : {0, 1, 2, 3, 6})
        pools.push_back(std::make_unique<gfx::WorkerPool>(workers));
    for (uint32_t seed = 0; seed <= 7; ++seed) {
        SCOPED_TRACE(seed);
        gfx::OccluderList list = seed == 0 ? zoneHalfBehindAWall() : seed == 7 ? streetFront() : hillyGround(seed);
        const quoral::Matrix view = lookingAlongY(seed == 0 || seed == 7 ? 4.0f : float(seed % 3) * 4.0f + 4.0f);
        int32_t zonesHidden = 0;
        const gfx::OcclusionBuffer expected = drawnInTurn(list, view, zonesHidden);
        const std::vector<float>& cells = expected.depths();
        ASSERT_TRUE(seed == 0 || seed == 7 || zonesHidden > 0) << "the ridge hides zones behind it";
        ASSERT_GT(std::count_if(cells.begin(), cells.end(), [](float d) { return std::isfinite(d); }), 1000);
        std::vector<Box> probes;
        for (int32_t i = 0; i < 400; ++i) {
            const float x = float(i % 20 * 5 - 50), y = float(i / 20 * 6 + 8), z = float(i % 7 * 2);
            probes.push_back({{x, y, z}, {x + 2, y + 2, z + 2}});
        }
        std::vector<char> expectedAnswers;
        for (const Box& p : probes)
            expectedAnswers.push_back(expected.isHidden(p.lo, p.hi));
        for (const auto& pool : pools) {
            SCOPED_TRACE(pool->threads());
            gfx::OcclusionBuffer buffer;
            buffer.begin(lookingAlongY(1.0f), 160, 90);
            gfx::drawOccluders(buffer, list, pool.get(), 1);
            buffer.begin(view, 160, 90);
            gfx::drawOccluders(buffer, list, pool.get(), 1);
            EXPECT_EQ(buffer.depths(), cells);
            EXPECT_EQ(buffer.empty(), expected.empty());
            std::vector<char> answers(probes.size(), 2);
            pool->run(int32_t(probes.size()), [&](int32_t i) {
                answers[size_t(i)] = buffer.isHidden(probes[size_t(i)].lo, probes[size_t(i)].hi);
            });
            EXPECT_EQ(answers, expectedAnswers);
        }
    }
}

// Every task of a run is done once, run after run, on any number of
// workers; tasks no more than the threads may wait for one another.
TEST(OcclusionPictureThreads, AWorkerPoolDoesEveryTaskOnceAndLetsTasksMeet)
{
    for (int32_t workers : {0, 1, 3}) {
        gfx::WorkerPool pool(workers);
        for (int32_t count : {0, 1, 7, 200}) {
            std::vector<int32_t> done(size_t(count), 0);
            pool.run(count, [&](int32_t i) { ++done[size_t(i)]; });
            EXPECT_EQ(std::count(done.begin(), done.end(), 1), count) << workers << " workers, " << count << " tasks";
        }
        std::atomic<int32_t> arrived{0};
        pool.run(pool.threads(), [&](int32_t) {
            arrived.fetch_add(1);
            while (arrived.load() < pool.threads())
                std::this_thread::yield();
        });
        EXPECT_EQ(arrived.load(), pool.threads());
    }
}

// A started run leaves its caller free: the caller waits on the tasks'
// answers in turn while the workers give them, and a run after wait()
// takes none of the started run's tasks.
TEST(OcclusionPictureThreads, AStartedRunIsDoneByTheWorkersWhileTheCallerGoesOn)
{
    for (int32_t workers : {0, 1, 3}) {
        gfx::WorkerPool pool(workers);
        for (int32_t round = 0; round < 20; ++round) {
            constexpr int32_t count = 50;
            auto answers = std::make_unique<std::atomic<int32_t>[]>(count);
            for (int32_t i = 0; i < count; ++i)
                answers[i].store(0);
            pool.start(count,
                       [&answers, round](int32_t i) { answers[i].fetch_add(round + 1, std::memory_order_release); });
            for (int32_t i = 0; i < count; ++i)
                while (answers[i].load(std::memory_order_acquire) == 0)
                    std::this_thread::yield();
            pool.wait();
            std::vector<int32_t> done(count, 0);
            pool.run(count, [&](int32_t i) { ++done[size_t(i)]; });
            for (int32_t i = 0; i < count; ++i)
                ASSERT_EQ(answers[i].load(), round + 1) << workers << " workers, task " << i;
            ASSERT_EQ(std::count(done.begin(), done.end(), 1), count) << workers << " workers";
        }
        pool.wait(); // with nothing started, returns at once
    }
}

} // namespace occlusion_picture_threads
