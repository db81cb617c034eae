/*
 * Writes one scene of four mesh panels and two nodes, then returns its bytes twice, each time
 * behind a different leading flags byte. smoothMeshPanel writes a complete shape element and uses
 * smoothMeshIntList for the integer lists inside it. Nodes refer to shapes and to other nodes by
 * number, counted from 0 for each kind, so the order in which elements are written matters.
 */
#include "fuzz/seeds/seed_registry.h"

#include "quoral/files/scene_writer.h"
#include "quoral/smooth/mesh_flags.h"

namespace {

// The count goes in front of the values: the six vertex flags become 6, 1, 0, 3, 1, 2, 2.
void smoothMeshIntList(quoral::SceneWriter& w, const std::string& tag,
                       const std::vector<int32_t>& values)
{
    w.beginElement(tag);
    w.writeInt(int32_t(values.size()));
    for (int32_t v : values)
        w.writeInt(v);
    w.endElement();
}

// A six-point panel with a hole-free face, rounded corners and a smooth top.
void smoothMeshPanel(quoral::SceneWriter& w, int32_t flags, int32_t subdivisions, int32_t cap)
{
    using namespace quoral;
    w.beginElement("SmoothMeshShape");
    w.valueElement("SmoothMeshShape.name", std::string("panel"));
    Vector2ArrayAttribute positions("positions",
                                    {{0, 0}, {20, -4}, {40, 0}, {40, 20}, {20, 24}, {0, 20}});
    // A second set of the same six points, with the top and bottom middles pushed out further,
    // from -4 to -8 and from 24 to 28.
    positions.values.push_back({{0, 0}, {20, -8}, {40, 0}, {40, 20}, {20, 28}, {0, 20}});
    positions.addSequence(u"breathe")->insertKey(2, 200, 0.5f);
    w.attributeElement("SmoothMeshShape.vertexPositions", positions);
    Vector4ArrayAttribute colors("colors", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                            {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}});
    w.attributeElement("SmoothMeshShape.vertexColors", colors);
    w.attributeElement("SmoothMeshShape.strokeColors", colors);
    w.attributeElement("SmoothMeshShape.extrusionFrontColors", colors);
    w.attributeElement("SmoothMeshShape.extrusionBackColors", colors);
    FloatArrayAttribute widths("strokeWidths", {1, 2, 1, 3, 1, 2});
    w.attributeElement("SmoothMeshShape.strokeWidths", widths);
    IntAttribute texture("texture", 5);
    w.attributeElement("SmoothMeshShape.texture", texture);
    Matrix far;
    far.translate(4, 6, 0);
    MatrixAttribute extrusion("extrusionMatrix", far);
    w.attributeElement("SmoothMeshShape.extrusionMatrix", extrusion);
    // One entry per point, like the colours and stroke widths above. A change to the number of
    // points has to reach all of these lists and the face, whose indices run from 0 to 5.
    smoothMeshIntList(w, "SmoothMeshShape.vertexFlags", {1, 0, 3, 1, 2, 2});
    smoothMeshIntList(w, "SmoothMeshShape.face", {0, 1, 2, 3, 4, 5});
    w.valueElement("SmoothMeshShape.subdivisions", subdivisions);
    w.valueElement("SmoothMeshShape.flags", flags);
    w.valueElement("SmoothMeshShape.strokeJointType", int32_t(1));
    w.valueElement("SmoothMeshShape.strokeCapType", cap);
    // Gives 1 for the first and last panels, which pass cap 1, and 0 for the other two.
    w.valueElement("SmoothMeshShape.strokePattern", int32_t(cap == 1));
    w.valueElement("SmoothMeshShape.strokeDash", 1.5f);
    w.endElement();
}

} // namespace

// A flags byte (with and without freezing), then panels in every drawing mode.
FUZZ_SEEDS(smooth_mesh_load)
{
    using namespace quoral;
    SceneWriter w;
    w.valueElement("QuoralGraphics", int32_t(1));
    smoothMeshPanel(w, meshStroke, 2, 1);
    smoothMeshPanel(w, meshOutlineFill | meshStroke | meshOpenOutlines, 1, 2);
    smoothMeshPanel(w, meshNoFill | meshExtrusion | meshStroke, 0, 0);
    smoothMeshPanel(w, meshExtrusion, 3, 1);
    // Node 0 has node 1 as its child, and node 1 shows shape 0, the first panel.
    w.beginElement("Node");
    w.valueElement("Node.child", int32_t(1));
    w.endElement();
    w.beginElement("Node");
    w.valueElement("Node.shape", int32_t(0));
    w.endElement();

    fuzz::Seeds seeds;
    for (uint8_t flags : {uint8_t(0), uint8_t(0x10)}) {
        std::vector<uint8_t> seed{flags};
        seed.insert(seed.end(), w.bytes().begin(), w.bytes().end());
        seeds.push_back(seed);
    }
    return seeds;
}
