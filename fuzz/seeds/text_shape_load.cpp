/*
 * Writes one scene with two text shapes and three nodes, then returns its bytes three times behind
 * different flags bytes. textShape writes a complete shape element, whose font settings take one
 * of two forms depending on container. The nodes refer to shapes and to each other by number, so
 * the order of the elements matters.
 */
#include "fuzz/seeds/seed_registry.h"

#include "quoral/files/scene_writer.h"

namespace {

// A text shape in every property form: plain fields, the font container,
// both name spellings, and a node showing it.
void textShape(quoral::SceneWriter& w, const std::u16string& text, int32_t flags, bool container)
{
    using namespace quoral;
    w.beginElement("TextShape");
    w.valueElement("TextShape.name", std::string("caption"));
    StringAttribute string("string", text);
    // The attribute now holds two strings, the text passed in and "second", beside the sequence
    // added next.
    string.values.push_back(u"second");
    string.addSequence(u"swap")->insertKey(1, 100, 0);
    w.attributeElement("TextShape.string", string);
    Vector4Attribute colour("colors", Vector4f(1, 0.8f, 0.2f, 1));
    w.attributeElement("TextShape.color", colour);
    w.attributeElement("TextShape.strokeColor", colour);
    w.attributeElement("TextShape.extrusionColor", colour);
    w.valueElement("TextShape.flags", flags);
    w.valueElement("TextShape.wrapWidth", 60.0f);
    w.valueElement("TextShape.spacing", 0.5f);
    w.valueElement("TextShape.lineSpacing", 3.0f);
    if (container) {
        // The font settings form an element of their own, which must be closed before the shape
        // around it is.
        w.beginElement("TextShape.font");
        w.valueElement("TextShape.font.fileName", std::string("DejaVuSans-Bold.ttf"));
        w.valueElement("TextShape.font.pixelSize", int32_t(18));
        w.valueElement("TextShape.font.glowRadius", int32_t(3));
        w.valueElement("TextShape.font.strokeGlow", int32_t(1));
        w.endElement();
    } else {
        w.valueElement("TextShape.wfontName", std::u16string(u"DejaVuSans.ttf"));
        w.valueElement("TextShape.fontSize", int32_t(14));
        w.valueElement("TextShape.strokeWidth", int32_t(2));
        // A float on the shape itself, unlike the integer pixelSize inside the font container.
        w.valueElement("TextShape.pixelSize", 15.5f);
        w.valueElement("TextShape.strokeRadius", 1.0f);
    }
    w.endElement();
}

} // namespace

// Flags bytes with and without the text option and at several scales, then
// two text shapes (wrapped and centred, and plain) on two nodes.
FUZZ_SEEDS(text_shape_load)
{
    using namespace quoral;
    SceneWriter w;
    w.valueElement("QuoralGraphics", int32_t(1));
    textShape(w, u"Outlined words wrap\nand centre", 0x11, true);
    textShape(w, u"a\rb c\x00e9", 0x6, false);
    // Node 0 is the parent of nodes 1 and 2, which the loop writes next: node 1 shows shape 0 and
    // node 2 shows shape 1.
    w.beginElement("Node");
    w.valueElement("Node.child", int32_t(1));
    w.valueElement("Node.child", int32_t(2));
    w.endElement();
    for (int32_t shape : {0, 1}) {
        w.beginElement("Node");
        w.valueElement("Node.shape", shape);
        w.endElement();
    }
    fuzz::Seeds seeds;
    for (uint8_t flags : {uint8_t(0), uint8_t(0x21), uint8_t(0x23)}) {
        // The scene is finished by now, so the seeds differ only in this first byte.
        std::vector<uint8_t> seed{flags};
        seed.insert(seed.end(), w.bytes().begin(), w.bytes().end());
        seeds.push_back(seed);
    }
    return seeds;
}
