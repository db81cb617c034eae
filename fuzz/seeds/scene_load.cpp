/*
 * Writes a whole scene with SceneWriter and gives it behind three different flags bytes. Textures,
 * a transformation, a display and two widgets come first; nodeElement then writes the nodes, which
 * refer to these and to each other by number. An element stays open until its endElement, and what
 * is written in between lies inside it.
 */
#include "fuzz/seeds/seed_registry.h"

#include "quoral/files/scene_writer.h"

namespace {

void nodeElement(quoral::SceneWriter& w, const std::string& name, std::vector<int32_t> children,
                 int32_t transformation, int32_t display, int32_t widget = -1)
{
    w.beginElement("Node");
    w.valueElement("Node.name", name);
    for (int32_t c : children)
        w.valueElement("Node.child", c);
    w.valueElement("Node.transformation", transformation);
    w.valueElement("Node.display", display);
    // A widget of -1 is left out altogether, while a transformation or display of -1 is still
    // written as a number. Root below therefore has both of those elements but no widget element.
    if (widget != -1)
        w.valueElement("Node.widget", widget);
    w.valueElement("Node.flags", int32_t(2));
    w.beginElement("Node.variable");
    w.writeString("tip");
    w.writeString("hello");
    w.endElement();
    w.endElement();
}

} // namespace

// A flags byte, then a scene with every element the loader makes.
FUZZ_SEEDS(scene_load)
{
    using namespace quoral;
    SceneWriter w;
    w.valueElement("QuoralGraphics", int32_t(1));
    w.valueElement("pageWidth", 640.0f);
    w.valueElement("pageColor", Vector4f(0, 0, 0, 1));
    // Makes two textures of 2 by 2 with the ids 5 and 6: the first holds its 16 bytes as they are,
    // the second holds them deflated, under another element name.
    for (int compressed = 0; compressed < 2; ++compressed) {
        w.beginElement("Texture");
        w.valueElement("Texture.id", int32_t(5 + compressed));
        w.valueElement("Texture.width", int32_t(2));
        w.valueElement("Texture.height", int32_t(2));
        w.valueElement("Texture.format.pixelFormat", int32_t(compressed));
        const std::vector<uint8_t> pixels(16, 0x80);
        const std::vector<uint8_t> payload = compressed ? SceneWriter::deflate(pixels) : pixels;
        w.beginElement(compressed ? "Texture.compressedPixels" : "Texture.pixels");
        // The length is that of the bytes that follow, so for the deflated texture it is the
        // compressed size and not 16.
        w.writeInt(int32_t(payload.size()));
        w.writeBytes(payload);
        w.endElement();
        w.endElement();
    }
    w.beginElement("Transformation");
    Vector2Attribute translation("translation", Vector2f(1, 2));
    translation.values.push_back(Vector2f(10, 0));
    KeySequence* slide = translation.addSequence(u"slide");
    slide->insertKey(1, 0, 0.5f);
    slide->insertKey(2, 300, 0.5f);
    w.attributeElement("Transformation.translation", translation);
    Vector3Attribute rotation("rotation", Vector3f(0, 0, 45));
    w.attributeElement("Transformation.rotation", rotation);
    w.endElement();
    w.beginElement("Display");
    IntAttribute visibility("visibility", 1);
    w.attributeElement("Display.visibility", visibility);
    Vector4Attribute fill("fill", Vector4f(1, 0, 0, 1));
    w.attributeElement("Display.fillColor", fill);
    w.valueElement("Display.flags", int32_t(1));
    w.endElement();
    w.beginElement("PopUpButton");
    w.valueElement("Button.type", int32_t(1));
    w.valueElement("Widget.bindSize", Vector2f(100, 40));
    w.valueElement("Widget.innerBindPos", Vector2f(10, 10));
    w.valueElement("Widget.innerBindSize", Vector2f(80, 20));
    w.valueElement("Widget.frameSize", Vector2f(150, 40));
    w.valueElement("Widget.caption", std::u16string(u"Choose"));
    w.endElement();
    w.beginElement("ScrollSlider");
    w.valueElement("ScrollSlider.direction", int32_t(0));
    w.valueElement("Widget.flags", int32_t(0x1F2));
    w.endElement();
    // Counted from 0 in the order written, root is 0, a is 1 and b is 2, so b is a child of both
    // root and a. These two share transformation 0; a takes display 0 and widget 0, the pop-up
    // button, and b takes no display but widget 1, the slider.
    nodeElement(w, "root", {1, 2}, -1, -1);
    nodeElement(w, "a", {2}, 0, 0, 0);
    nodeElement(w, "b", {}, 0, -1, 1);

    fuzz::Seeds seeds;
    // The scene bytes are the same each time, so these seeds differ in their first byte alone.
    for (uint8_t flags : {uint8_t(0), uint8_t(0x44), uint8_t(0x08)}) {
        std::vector<uint8_t> seed{flags};
        seed.insert(seed.end(), w.bytes().begin(), w.bytes().end());
        seeds.push_back(seed);
    }
    // A flags byte with no scene behind it.
    seeds.push_back({0x40});
    return seeds;
}
