#include "quoral/core/engine.h"
#include "quoral/drawings/drawing.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/smooth/mesh_flags.h"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <vector>

namespace {

using namespace quoral;

// An interface panel: a 400 × 240 rectangle with rounded corners (an arc
// point between two corners at each) and a smooth bulge on the top edge.
SmoothMeshShape* makePanel(Engine& engine, int32_t flags, int32_t subdivisions)
{
    SmoothMeshShape* s = engine.createSmoothMeshShape(u"panel");
    s->positions.currentValue() = {{20, 0},    {200, -10}, {380, 0},  {400, 0},   {400, 20},
                                   {400, 220}, {400, 240}, {380, 240}, {20, 240}, {0, 240},
                                   {0, 220},   {0, 20},    {0, 0}};
    s->flags = flags;
    s->setMesh({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, false);
    s->vertexFlags = {pointCorner, pointSmooth, pointCorner, pointArc, pointCorner,
                      pointCorner, pointArc,    pointCorner, pointCorner, pointArc,
                      pointCorner, pointCorner, pointArc};
    auto& colors = s->colors.currentValue();
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = Vector4f(0.2f + 0.05f * float(i), 0.3f, 0.6f, 0.9f);
    s->strokeWidths.currentValue().assign(colors.size(), 3.0f);
    s->strokeColors.currentValue().assign(colors.size(), Vector4f(1, 1, 1, 1));
    s->setSubdivisions(subdivisions, true);
    return s;
}

// One frame of the panel's animation: its right side slides, so positions
// change and the whole geometry is rebuilt as the keyable would ask.
void rebuildPanels(benchmark::State& state)
{
    const auto subdivisions = static_cast<int32_t>(state.range(0));
    const auto flags = static_cast<int32_t>(state.range(1));
    const auto workers = static_cast<int>(state.range(2));
    Engine engine;
    SmoothMeshShape* panel = makePanel(engine, flags, subdivisions);
    const std::vector<Vector2f> rest = panel->positions.currentValue();
    // 0: as many workers as the process may run on.
    tbb::task_arena arena(workers > 0 ? workers : tbb::task_arena::automatic);
    int frame = 0;
    for (auto _ : state) {
        float slide = 40.0f * std::sin(0.1f * float(frame++));
        std::vector<Vector2f>& p = panel->positions.currentValue();
        for (size_t i = 2; i <= 7; ++i)
            p[i].x = rest[i].x + slide;
        panel->positions.changed = true;
        arena.execute([&] { panel->rebuild(false); });
        benchmark::DoNotOptimize(panel->getBoundsMax());
    }
    size_t triangles = 0;
    for (Drawing* d : {panel->fill, panel->stroke, panel->extrusion})
        if (d)
            triangles += d->indices.size() / 3;
    state.counters["triangles"] = double(triangles);
    state.counters["workers"] = double(arena.max_concurrency());
}

// Subdivisions 0, 3, 6 × fill / fill and stroke / outline fill and stroke
// × 1 worker and all the process may use.
BENCHMARK(rebuildPanels)
    ->ArgNames({"subdivisions", "flags", "workers"})
    ->ArgsProduct({{0, 3, 6}, {0, meshStroke, meshOutlineFill | meshStroke}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
