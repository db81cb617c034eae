#include <benchmark/benchmark.h>

#include "core/records/creature.h"
#include "game/silent_audio.h"
#include "game/game.h"
#include "render/device/graphics.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

// Milliseconds from a new game at the start position to a drawable
// neighbourhood: the 3 × 3 zones around the player generated and meshed by
// the game's own chunk and generation threads (meshes into plain buffers, no
// device). Beside bench_world_view's BM_WorldViewFirstPicture, which
// generates and meshes on the calling thread's workers.
namespace {

bool neighbourhoodMeshed(zarn::World& world)
{
    std::lock_guard zones(world.zoneMutex());
    std::lock_guard guard(world.mainMutex());
    for (int32_t x = -1; x <= 1; ++x)
        for (int32_t y = -1; y <= 1; ++y) {
            const zarn::Zone* zone = world.findZone(x, y);
            if (!zone || !zone->chunk || zone->chunk->buffers.empty())
                return false;
        }
    return true;
}

void BM_GameWorldEntry(benchmark::State& state)
{
    gfx::installRenderAttachments();
    const auto folder = std::filesystem::temp_directory_path() / ("game_entry_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Save");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    gfx::Graphics graphics;
    zarn::SilentAudio audio;
    for (auto _ : state) {
        zarn::World world;
        zarn::GameSetup setup;
        setup.threadBody = [&graphics](zarn::Game& game, zarn::ThreadSlot slot) {
            if (slot != zarn::ThreadSlot::chunk)
                return false;
            game.chunkLoop(&graphics);
            return true;
        };
        zarn::Options options;
        options.renderDistance = int32_t(state.range(0));
        const auto start = std::chrono::steady_clock::now();
        auto game = std::make_unique<zarn::Game>(&world, nullptr, nullptr, nullptr, &audio, options,
                                                 zarn::DisplayModeList{{1280, 720, {60}}}, std::move(setup));
        const auto deadline = start + std::chrono::minutes(2);
        bool meshed = false;
        while (!(meshed = neighbourhoodMeshed(world)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        game.reset();
        if (!meshed) {
            state.SkipWithError("the neighbourhood was not meshed within two minutes");
            break;
        }
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace

// The render distance (percent). Below 7 the generation circle (at least 64
// blocks, reach two zones) leaves out the corners of the 5 × 5 zones that
// meshing the 3 × 3 needs, so such a distance never reaches this state.
BENCHMARK(BM_GameWorldEntry)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
