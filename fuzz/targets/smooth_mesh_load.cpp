#include "fuzz/fuzz_check.h"
#include "quoral/core/engine.h"
#include "quoral/drawings/drawing.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/static_mesh_shape.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// What a drawing promises its back end: one entry per vertex in every
// per-vertex list and no index past them.
void checkSmoothDrawing(const quoral::Drawing* d)
{
    if (d == nullptr)
        return;
    const size_t n = d->positions.size();
    FUZZ_CHECK(d->colors.size() == n && d->texCoords.size() == n);
    FUZZ_CHECK(d->backColors.empty() || d->backColors.size() == n);
    FUZZ_CHECK(d->indices.size() % 3 == 0);
    for (uint32_t i : d->indices)
        FUZZ_CHECK(i < n);
    for (const auto* loops : {&d->contours, &d->outlines})
        for (const auto& loop : *loops)
            for (int32_t i : loop)
                FUZZ_CHECK(i >= 0 && size_t(i) < n);
}

} // namespace

// Scene files of smooth mesh shapes, loaded whole; the first byte chooses the
// load flags (freezing among them), the rest is the file. Every shape made
// must be drawable, and a rebuild after the load must keep it so.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t flags = data[0] & 0x7C;
    const std::span<const uint8_t> file(data + 1, size - 1);
    quoral::Engine engine;
    quoral::Node* caller = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"caller");
    quoral::DocumentProperties properties;
    quoral::SceneReader reader(&engine, &properties, caller, flags, file, "mesh.qrx");
    try {
        reader.read();
    } catch (const quoral::IOException&) {
    }
    for (quoral::Shape* shape : engine.shapes) {
        if (auto* smooth = dynamic_cast<quoral::SmoothMeshShape*>(shape)) {
            FUZZ_CHECK(smooth->subdivisions >= 0 && smooth->subdivisions <= 6);
            smooth->rebuild(false);
            for (const quoral::Drawing* d : {smooth->fill, smooth->stroke, smooth->extrusion})
                checkSmoothDrawing(d);
        } else if (auto* frozen = dynamic_cast<quoral::StaticMeshShape*>(shape)) {
            for (const quoral::Drawing* d : {frozen->fill, frozen->stroke, frozen->extrusion})
                checkSmoothDrawing(d);
        }
    }
    return 0;
}
