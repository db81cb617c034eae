#include "fuzz/fuzz_check.h"
#include "fuzz/scene_drive.h"
#include "quoral/core/engine.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"
#include "quoral/nodes/node.h"
#include "quoral/textures/texture.h"
#include "quoral/widgets/widget.h"
#include "tests/quoral/recording_engine.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>

namespace {

// The tree below a node is finite and every child knows its parent.
size_t checkTree(const quoral::Node* node, std::set<const quoral::Node*>& seen)
{
    FUZZ_CHECK(seen.insert(node).second);
    size_t count = 1;
    for (const quoral::Node* child : node->children) {
        FUZZ_CHECK(child->parent == node);
        count += checkTree(child, seen);
    }
    return count;
}

} // namespace

// A whole scene file loaded under a node of an engine; the first byte
// chooses the load flags, the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t flags = data[0] & 0x7C;
    const std::span<const uint8_t> file(data + 1, size - 1);
    RecordingEngine engine;
    quoral::Node* caller = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"caller");
    quoral::DocumentProperties properties;
    quoral::SceneReader reader(&engine, &properties, caller, flags, file, "fuzz.qrx");
    try {
        reader.read();
        FUZZ_CHECK(reader.atEndOfFile());
    } catch (const quoral::IOException& e) {
        FUZZ_CHECK(e.message() == "fuzz.qrx has invalid format." ||
                   e.message() == "fuzz.qrx has invalid version.");
    }
    // The caller's node stays where it was, whatever the file lists.
    FUZZ_CHECK(caller->parent == engine.root);
    std::set<const quoral::Node*> seen;
    checkTree(engine.root, seen);
    // A texture holds exactly the image its size asks for, and no file
    // makes more than it could describe.
    size_t pixelBytes = 0;
    for (const quoral::Texture* t : engine.textures) {
        FUZZ_CHECK(t->width >= 0 && t->height >= 0);
        FUZZ_CHECK(t->pixels.size() ==
                   size_t(t->width) * size_t(t->height) * size_t(t->format.bytesPerPixel()));
        pixelBytes += t->pixels.size();
    }
    FUZZ_CHECK(pixelBytes <= size + quoral::SceneReader::maxInflatedPixelBytes);
    FUZZ_CHECK(engine.nodes.size() <= 3 + 1 + size / 8);
    // A node and its widget point at each other, or not at all.
    for (const quoral::Node* n : engine.nodes)
        FUZZ_CHECK(!n->widget || n->widget->node == n);
    for (const quoral::Widget* w : engine.widgets)
        FUZZ_CHECK(!w->node || w->node->widget == w);
    // The widgets the file made take a layout, input and frames, drawn
    // through a back end that records every draw.
    fuzz::driveLoadedScene(engine);
    engine.destroyNode(caller);
    engine.refreshLayout();
    return 0;
}
