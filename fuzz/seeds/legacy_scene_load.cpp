/*
 * Writes one scene with LegacySceneWriter, whose numbered elements nest through begin and end, and
 * gives it behind two different flags bytes. The elements come first and the three nodes last,
 * naming their children and shapes by number. A last seed has a flags byte and no scene.
 */
#include "fuzz/seeds/seed_registry.h"

#include "quoral/files/legacy_scene_writer.h"

#include <tuple>
#include <vector>

FUZZ_SEEDS(legacy_scene_load)
{
    using namespace quoral;
    LegacySceneWriter w;
    w.floatValue(20, 320);
    w.floatValue(21, 200);
    w.begin(9);
    w.intValue(1, 0);
    w.string(3, "walk");
    w.end();
    w.begin(1);
    w.string(1, "move");
    w.begin(2);
    w.begin(1);
    w.writeFloat(1);
    w.writeFloat(2);
    w.end();
    w.begin(3);
    w.intValue(1, 0);
    w.begin(2);
    w.intValue(1, 1);
    w.intValue(2, 100);
    w.floatValue(3, 0.5f);
    // These four ends close, from the inside out, the 2, the 3, the outer 2 and the 1 that holds
    // "move"; one too few would put all that follows inside "move".
    w.end();
    w.end();
    w.end();
    w.end();
    w.begin(10);
    w.string(1, "ribbon");
    w.floatAttribute(3, {0, 0, 10, 0, 10, 10}, 3);
    w.floatAttribute(6, {1, 2, 1}, 3);
    w.intValue(8, 2);
    w.end();
    w.begin(4);
    w.string(1, "label");
    w.begin(2);
    w.begin(1);
    w.writeWideString(u"text");
    w.end();
    w.begin(3);
    w.intValue(1, 0);
    w.begin(2);
    w.intValue(1, 0);
    w.intValue(2, 50);
    w.end();
    w.end();
    w.end();
    // Only the 4 is still open here, so this attribute belongs to "label" itself and not to the 2
    // within it.
    w.floatAttribute(3, {1, 1, 1, 1});
    w.end();
    w.begin(6);
    w.string(2, "Sans.ttf");
    w.intValue(3, 12);
    w.intValue(4, 0);
    w.end();
    w.begin(24);
    w.string(2, "slot");
    w.pair(3, Vector2f(1, 2));
    w.end();
    w.begin(5);
    w.intValue(2, 7);
    w.intValue(6, 1);
    w.intValue(7, 1);
    w.begin(8);
    w.writeInt(4);
    w.writeInt(-1);
    w.end();
    w.end();
    w.begin(8);
    w.string(1, "film");
    w.begin(2);
    w.intValue(1, 0);
    w.intValue(2, 3);
    w.end();
    w.end();
    // Counted from 0 in the order written, b is number 2 and a child of both root and a.
    for (const auto& [name, children, shape] :
         {std::tuple{"root", std::vector<int32_t>{1, 2}, -1}, std::tuple{"a", std::vector<int32_t>{2}, 0},
          std::tuple{"b", std::vector<int32_t>{}, 1}}) {
        w.begin(7);
        w.string(1, name);
        // Each child is a value of its own under the same number, so b, with no children, writes
        // none.
        for (int32_t child : children)
            w.intValue(3, child);
        w.intValue(4, shape);
        w.intValue(5, 0);
        w.begin(10);
        w.writeString("key");
        w.writeString("value");
        w.end();
        w.end();
    }

    fuzz::Seeds seeds;
    for (uint8_t flags : {uint8_t(0), uint8_t(0x07)}) {
        std::vector<uint8_t> seed{flags};
        seed.insert(seed.end(), w.bytes.begin(), w.bytes.end());
        seeds.push_back(seed);
    }
    seeds.push_back({0x00});
    return seeds;
}
