#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "core/math/position_units.h"
#include "render/creatures/creature_drawer.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "tools/world_driver/headless_world.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"

// The whole frame of a populated village at 1280 × 720: the world of seed
// 123 run round a player in the first village for ten seconds of world time
// (population, movement, the AI and actions), then drawn from above its
// crowd by day and by night, and from among it by day, while it keeps
// running: frames a second, draw calls and triangles a frame, creatures
// alive, near the centre and drawn, point lights. Only the drawing is timed,
// up to the finished picture, as a window's presentation waits for it; with
// read_back:1 the picture is also read back into memory, as the world view
// tool does. Each frame's 40 ms of the tick and its AI pass run beside it,
// untimed, on the benchmark's own thread: nothing of the world works in the
// background while a frame is timed.
namespace {

constexpr float frameMs = 40.0f;

struct LivingVillage {
    // From above the crowd, or from a player's eye among it.
    explicit LivingVillage(bool eyeLevel)
    {
        view = gfx::OffscreenWorldView::open(1280, 720);
        if (!view)
            return;
        driver = std::make_unique<zarn::HeadlessWorld>(view->world(), 123, 4);
        zarn::World& w = driver->world();
        for (int32_t rx = -4; rx <= 4 && !found; ++rx)
            for (int32_t ry = -4; ry <= 4 && !found; ++ry)
                if (w.placeKindOfRegion(rx, ry) == zarn::PlaceKind::Village) {
                    village = w.placeCentreOfRegion(rx, ry);
                    found = true;
                }
        driver->addPlayer(village.x + 0.5, village.y + 0.5);
        driver->betweenFrames = [](zarn::World& world) { world.creatureAI->update(int32_t(frameMs)); };
        for (int i = 0; i < 250; ++i)
            driver->advance(frameMs);
        view->meshAround({zarn::fixedFromInt(village.x), zarn::fixedFromInt(village.y), 0}, 3);
        aimAtTheCrowd(w, eyeLevel ? 12.0 : 35.0, eyeLevel ? -10.0 : -40.0);
    }

    // From `back` blocks back along a yaw of 120° and up the pitch, at the
    // middle of the creatures within 64 blocks of the village's centre.
    void aimAtTheCrowd(zarn::World& w, double back, double pitchDegrees)
    {
        std::lock_guard lock(w.mainMutex());
        double x = 0, y = 0, z = 0;
        int n = 0;
        const zarn::WorldPosition centre{zarn::fixedFromInt(village.x), zarn::fixedFromInt(village.y), 0};
        for (const auto& c : w.creatures)
            if (c->entity.kind != zarn::creature_kind::kPlayer
                && !zarn::fixedIsFartherThan2D(c->entity.position, centre, 64.0f)) {
                x += zarn::fixedToDouble(c->entity.position.x);
                y += zarn::fixedToDouble(c->entity.position.y);
                z += zarn::fixedToDouble(c->entity.position.z);
                ++n;
            }
        if (n == 0)
            return;
        crowd = n;
        const double yaw = 120.0 * M_PI / 180.0, pitch = pitchDegrees * M_PI / 180.0;
        camera.position = {zarn::fixedFromDouble(x / n - back * std::cos(pitch) * std::cos(yaw)),
                           zarn::fixedFromDouble(y / n - back * std::cos(pitch) * std::sin(yaw)),
                           zarn::fixedFromDouble(z / n - back * std::sin(pitch))};
        camera.yaw = 120;
        camera.pitch = float(pitchDegrees);
    }
    std::unique_ptr<gfx::OffscreenWorldView> view;
    std::unique_ptr<zarn::HeadlessWorld> driver;
    zarn::GridPoint village{0, 0};
    bool found = false;
    int crowd = 0;
    gfx::ViewCamera camera;
};

void villageFrame(benchmark::State& state, float hour, bool eyeLevel)
{
    const bool readBack = state.range(0) != 0;
    LivingVillage v(eyeLevel);
    if (!v.view) {
        state.SkipWithError("no offscreen OpenGL 4.5 context");
        return;
    }
    zarn::World& w = v.driver->world();
    const uint64_t callsBefore = v.view->drawCalls();
    const uint64_t trianglesBefore = v.view->trianglesAsked();
    for (auto _ : state) {
        state.PauseTiming();
        v.driver->advance(frameMs);
        state.ResumeTiming();
        v.view->drawFrame(v.camera, hour * 3600000.0);
        if (readBack)
            benchmark::DoNotOptimize(v.view->pixels().data());
    }
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = double(v.view->drawCalls() - callsBefore) / frames;
    state.counters["triangles"] = double(v.view->trianglesAsked() - trianglesBefore) / frames;
    std::lock_guard lock(w.mainMutex());
    size_t alive = 0, drawn = 0;
    for (const auto& c : w.creatures) {
        alive += c->entity.kind != zarn::creature_kind::kPlayer;
        drawn += c->drawer && c->drawer->drawn;
    }
    state.counters["creatures"] = double(alive);
    state.counters["near_centre"] = double(v.crowd);
    state.counters["drawn"] = double(drawn);
    state.counters["point_lights"] = double(v.view->renderer().pointLights.size());
}

void BM_PopulatedVillageFrameByDay(benchmark::State& state) { villageFrame(state, 12.0f, false); }
void BM_PopulatedVillageFrameByNight(benchmark::State& state) { villageFrame(state, 22.0f, false); }
void BM_PopulatedVillageFrameAtEyeLevel(benchmark::State& state) { villageFrame(state, 12.0f, true); }

} // namespace

BENCHMARK(BM_PopulatedVillageFrameByDay)->ArgName("read_back")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_PopulatedVillageFrameByNight)->ArgName("read_back")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_PopulatedVillageFrameAtEyeLevel)->ArgName("read_back")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
