#include "fuzz/fuzz_check.h"
#include "fuzz/scene_drive.h"
#include "quoral/core/engine.h"
#include "quoral/files/legacy_scene_reader.h"
#include "quoral/fonts/font.h"
#include "quoral/nodes/node.h"
#include "tests/quoral/recording_engine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>

namespace {

size_t countTree(const quoral::Node* node, std::set<const quoral::Node*>& seen)
{
    FUZZ_CHECK(seen.insert(node).second);
    size_t count = 1;
    for (const quoral::Node* child : node->children) {
        FUZZ_CHECK(child->parent == node);
        count += countTree(child, seen);
    }
    return count;
}

} // namespace

// An older-format scene loaded under a node; the first byte chooses the
// load flags, the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t flags = data[0] & 0x07;
    const std::span<const uint8_t> file(data + 1, size - 1);
    RecordingEngine engine;
    quoral::Node* caller = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"caller");
    quoral::DocumentProperties properties;
    quoral::readLegacyScene(engine, file, caller, flags, properties);

    // The caller stays where it was, and every node is in one finite tree.
    FUZZ_CHECK(caller->parent == engine.root);
    std::set<const quoral::Node*> seen;
    countTree(engine.root, seen);
    // Each node chunk takes at least its tag and size.
    FUZZ_CHECK(seen.size() <= 2 + size / 8);
    // Fonts the file asked for sit in the table under their own ids.
    for (const auto& [id, font] : engine.fontTable)
        FUZZ_CHECK(font != nullptr && font->id == id);
    // What the scene does next: layout, input and frames, drawn through a
    // back end that records every draw.
    fuzz::driveLoadedScene(engine);
    engine.destroyNode(caller);
    engine.refreshLayout();
    return 0;
}
