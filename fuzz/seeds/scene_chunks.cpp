/*
 * Writes a scene file with SceneWriter that holds a name and attributes of many types, single
 * values and arrays, some of them with key sequences. Two smaller seeds follow, one with a nested
 * element and one with no bytes.
 */
#include "fuzz/seeds/seed_registry.h"

#include "quoral/files/scene_writer.h"

namespace {

// Works for any attribute type with addSequence, as the keys do not depend on the type of its
// values. The last two keys of "walk" share the number 250, so a reader meets two keys at one
// place.
template <class A>
void addSceneSequences(A& attribute)
{
    quoral::KeySequence* walk = attribute.addSequence(u"walk");
    walk->insertKey(0, 0, 0.5f);
    walk->insertKey(1, 250, 1.0f);
    walk->insertKey(2, 250, 0.0f);
    attribute.addSequence(u"idle")->insertKey(1, 0, 0.0f);
}

} // namespace

FUZZ_SEEDS(scene_chunks)
{
    using namespace quoral;
    fuzz::Seeds seeds;
    SceneWriter all;
    all.valueElement("Name", std::string("gui"));
    IntAttribute i("i", 3);
    i.values.push_back(9);
    // The sequences go in before the attribute is written, so that its element holds them.
    addSceneSequences(i);
    all.attributeElement("Int", i);
    StringAttribute s("s", u"Abc");
    addSceneSequences(s);
    all.attributeElement("String", s);
    FloatAttribute f("f", 0.5f);
    all.attributeElement("Float", f);
    Vector2Attribute v2("v", {1, 2});
    all.attributeElement("Vector2", v2);
    Vector3Attribute v3("v", {1, 2, 3});
    addSceneSequences(v3);
    all.attributeElement("Vector3", v3);
    Vector4Attribute v4("v", {1, 0, 0, 1});
    all.attributeElement("Vector4", v4);
    Matrix turned;
    turned.rotateY(45.0f);
    MatrixAttribute m("m", turned);
    all.attributeElement("Matrix", m);
    FloatArrayAttribute fa("a", {1, 2, 3});
    fa.values.push_back({4, 5, 6});
    addSceneSequences(fa);
    all.attributeElement("FloatArray", fa);
    Vector2ArrayAttribute v2a("a", {{0, 0}, {1, 1}});
    all.attributeElement("Vector2Array", v2a);
    Vector4ArrayAttribute v4a("a", {{1, 1, 1, 1}});
    all.attributeElement("Vector4Array", v4a);
    seeds.push_back(all.bytes());

    // One attribute inside an element nobody reads, and an empty file.
    SceneWriter nested;
    // The same attribute comes once within Node and once after it, so a reader has to pass over
    // the whole Node to reach the second.
    nested.beginElement("Node");
    nested.attributeElement("Float", f);
    nested.endElement();
    nested.attributeElement("Float", f);
    seeds.push_back(nested.bytes());
    seeds.push_back({});
    return seeds;
}
