/*
 * Writes a small scene in memory, reads it back into a RecordingEngine and checks the generic
 * shape's fields and its place in the shape numbering.
 */
#include "../recording_engine.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/generic_shape.h"

#include <gtest/gtest.h>

using namespace quoral;

TEST(GenericShapeElement, SetsSourceRectangleAndNameAndTakesAShapeIndex)
{
    SceneWriter w;
    w.valueElement("QuoralGraphics", int32_t(1));
    // Takes shape index 0, so the generic shape must be 1.
    w.beginElement("TextShape");
    w.endElement();
    w.beginElement("GenericShape");
    w.valueElement("GenericShape.wname", std::u16string(u"slot"));
    w.valueElement("GenericShape.source", std::string("minimap\xe9"));
    w.valueElement("GenericShape.position", Vector2f(3, 4));
    w.valueElement("GenericShape.size", Vector2f(30, 40));
    // An unknown element must not stop the read.
    w.valueElement("GenericShape.unknown", int32_t(9));
    w.endElement();
    w.beginElement("Node");
    // The first Node element stands for the root given to the reader; its child 1 is the next one.
    w.valueElement("Node.child", int32_t(1));
    w.endElement();
    w.beginElement("Node");
    w.valueElement("Node.shape", int32_t(1));
    w.endElement();

    RecordingEngine engine;
    SceneReader reader(&engine, &engine.documentProperties, engine.root, 0, w.bytes(), "g.qrx");
    reader.read();
    ASSERT_EQ(engine.root->children.size(), 1u);
    auto* shape = dynamic_cast<GenericShape*>(engine.root->children[0]->shape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->name, u"slot");
    // Byte E9 is widened with its sign, giving FFE9.
    EXPECT_EQ(shape->source, u"minimap\uffe9");
    EXPECT_EQ(shape->getBoundsMin(), Vector2f(3, 4));
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(33, 44));
}
