/*
 * Checks which objects an engine owns and when it lets go of them. Nodes, transformations,
 * displays, shapes, widgets, movies and textures are counted in the engine's object list, so many
 * tests note its size, create and destroy, and compare. Destroying a node takes its subtree and
 * whatever only that subtree used, while something shared stays until its last user goes. The
 * engine and the nodes also hold plain pointers to objects, and these have to be cleared when
 * their target is destroyed. Whatever is left goes with the engine.
 */
#include "../recording_engine.h"
#include "quoral/shapes/static_mesh_shape.h"
#include "quoral/textures/movie.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quoral;

TEST(EngineOwnership, StartsWithThreeRootsAndTheirKeyables)
{
    RecordingEngine engine;
    ASSERT_NE(engine.root, nullptr);
    EXPECT_EQ(engine.root->name, u"root");
    EXPECT_EQ(engine.sourcesRoot->name, u"sources");
    EXPECT_EQ(engine.fontsRoot->name, u"fonts");
    EXPECT_EQ(engine.sourcesRoot->flags, nodeFlagSource);
    EXPECT_EQ(engine.fontsRoot->flags, nodeFlagSource);
    EXPECT_EQ(engine.root->flags, 0u);
    // Three roots, each with a transformation and a display of its own: 3 * 3 = 9. The roots have
    // no shape.
    EXPECT_EQ(engine.objects.size(), 9u);
    EXPECT_EQ(engine.viewport, Vector4i(0, 0, 1000, 800));
    EXPECT_EQ(engine.documentProperties.pageColor, Vector4f(1, 1, 1, 0));
}

TEST(EngineOwnership, NodeWithoutKeyablesGetsUnnamedDefaultsAndJoinsItsParent)
{
    RecordingEngine engine;
    Node* first = engine.addNode(nullptr, u"first");
    // The three nulls stand for transformation, display and shape. The first two are made on the
    // spot, while a node may do without a shape.
    Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"node");
    ASSERT_NE(node->transformation, nullptr);
    ASSERT_NE(node->display, nullptr);
    EXPECT_EQ(node->transformation->name, u"");
    EXPECT_EQ(node->display->name, u"");
    EXPECT_EQ(node->shape, nullptr);
    EXPECT_EQ(node->transformation->users, NodeSet{node});
    // New children go to the end of the parent's list.
    EXPECT_EQ(engine.root->children, (std::vector<Node*>{first, node}));
    EXPECT_EQ(node->parent, engine.root);
}

TEST(EngineOwnership, SharedTransformationSurvivesItsFirstUser)
{
    RecordingEngine engine;
    Transformation* shared = engine.createTransformation(u"shared");
    Node* a = engine.createNode(shared, nullptr, nullptr, engine.root, u"a");
    Node* b = engine.createNode(shared, nullptr, nullptr, engine.root, u"b");
    const size_t before = engine.transformations.size();

    // b still uses the shared transformation, so only a leaves its user set. When b goes too, the
    // set is empty and the transformation goes with it.
    engine.destroyNode(a);
    EXPECT_EQ(engine.transformations.size(), before);
    EXPECT_EQ(shared->users, NodeSet{b});
    engine.destroyNode(b);
    EXPECT_EQ(engine.transformations.size(), before - 1);
    EXPECT_EQ(engine.root->children.size(), 0u);
}

TEST(EngineOwnership, DestroyingANodeTakesItsSubtreeWidgetAndKeyables)
{
    RecordingEngine engine;
    // Counted after the engine has made its roots, so the test holds whatever they consist of.
    const size_t baseline = engine.objects.size();
    Node* top = engine.addNode(nullptr, u"top", engine.createTextShape(u"t", u"hi"));
    Node* child = engine.addNode(top, u"child", new BoxShape(&engine, {0, 0}, {1, 1}));
    engine.addNode(child, u"grandchild");
    engine.createWidget(child, u"w");
    ASSERT_GT(engine.objects.size(), baseline);

    engine.destroyNode(top);
    EXPECT_EQ(engine.objects.size(), baseline);
    // The three roots are left.
    EXPECT_EQ(engine.nodes.size(), 3u);
    EXPECT_TRUE(engine.widgets.empty());
    EXPECT_TRUE(engine.shapes.empty());
    EXPECT_TRUE(engine.root->children.empty());
}

TEST(EngineOwnership, EngineEndFreesEveryKindOfObjectOnce)
{
    // Under the address sanitizer a double free or a leak fails this test.
    auto engine = std::make_unique<RecordingEngine>();
    Node* n = engine->addNode(nullptr, u"n", engine->createTextShape(u"t", u"x"));
    engine->addNode(n, u"boxed", new BoxShape(engine.get(), {0, 0}, {2, 2}));
    // A shape that refers to two drawings, which the engine also keeps among its objects. Each
    // must be freed once, whether reached through the shape or through the engine.
    auto* frozen = new StaticMeshShape(engine.get(), engine->createDrawing(), nullptr,
                                       engine->createDrawing(), u"frozen");
    engine->addNode(n, u"frozen", frozen);
    engine->createWidget(n, u"w");
    engine->createMovie(u"m")->addEntry(u"e", 1);
    // Replaces the movie above, so a movie with an entry is freed before the engine ends.
    engine->createMovie(u"m");
    const uint8_t pixels[4] = {1, 2, 3, 4};
    engine->createTexture(1, 1, pixels, TextureFormat{}, u"tex", false);
    engine->createTexture(1, 1, pixels, TextureFormat{}, u"transient", true);
    // A transformation and a display that no node uses: no node's end can free them, so the engine
    // has to.
    engine->createTransformation(u"unused");
    engine->createDisplay(u"unused");
    Node* doomed = engine->addNode(n, u"doomed");
    engine->createWidget(doomed, u"doomed");
    // The widget doomed goes with its node, and the next call destroys a widget whose node stays.
    // Neither may be freed again when the engine ends.
    engine->destroyNode(doomed);
    engine->destroyWidget(n->widget);
    // Ends the engine here, with the remaining objects still in it.
    engine.reset();
}

TEST(EngineOwnership, SecondMovieOfANameReplacesTheFirst)
{
    RecordingEngine engine;
    const size_t baseline = engine.objects.size();
    engine.createMovie(u"intro")->addEntry(u"first", 1);
    EXPECT_EQ(engine.objects.size(), baseline + 1);
    Movie* second = engine.createMovie(u"intro");
    // The name finds the new, empty movie, and the first is gone from the
    // engine's objects.
    EXPECT_EQ(engine.findMovie(u"intro"), second);
    EXPECT_TRUE(second->entries.empty());
    EXPECT_EQ(engine.findMovie(u"outro"), nullptr);
    EXPECT_EQ(engine.objects.size(), baseline + 1);
}

TEST(EngineOwnership, TexturesCountIdsAndTransientOnesTakeNone)
{
    RecordingEngine engine;
    // The format below takes three bytes a pixel, so 2 * 2 pixels need these 12 bytes.
    const uint8_t pixels[12] = {};
    TextureFormat rgb;
    rgb.pixelFormat = 0;
    Texture* a = engine.createTexture(2, 2, pixels, rgb, u"a", false);
    Texture* t = engine.createTexture(2, 2, pixels, rgb, u"t", true);
    Texture* b = engine.createTexture(2, 2, pixels, rgb, u"b", false);
    // Made directly and not through createTexture. It still joins the engine's textures and takes
    // the next id, as the count is kept for both ways.
    Texture* c = new Texture(&engine, u"bare", false);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(t->id, -1);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(c->id, 2);
    EXPECT_EQ(engine.findTexture(1), b);
    // The transient texture has the id -1, but it must not be found by it: -1 means no id.
    EXPECT_EQ(engine.findTexture(-1), nullptr);
    EXPECT_EQ(engine.findTexture(3), nullptr);
    // The transient texture is counted here, though it has no id.
    EXPECT_EQ(engine.textures.size(), 4u);
    EXPECT_EQ(a->pixels.size(), 12u);
}

TEST(EngineOwnership, DestroyOfANodeOfAnotherEngineIsIgnored)
{
    RecordingEngine engine, other;
    Node* foreign = other.addNode(nullptr, u"foreign");
    // The node is not one of this engine's, so the call must leave it in its own tree: the other
    // engine keeps its three roots and this node.
    engine.destroyNode(foreign);
    EXPECT_EQ(foreign->parent, other.root);
    EXPECT_EQ(other.nodes.size(), 4u);
}

// Every pointer the engine and the tree hold to a destroyed object is
// cleared with it, so no later event reaches freed memory.
TEST(EngineOwnership, DestroyClearsEveryBackReference)
{
    RecordingEngine engine;
    Node* panel = engine.addNode(nullptr, u"panel");
    Node* item = engine.addNode(panel, u"item");
    Widget* w = engine.createWidget(panel, u"w");
    // The item has no widget of its own and takes input through the one on its parent, so w is now
    // referred to from two nodes.
    panel->refreshWidgets();
    ASSERT_EQ(item->inputWidget, w);
    // Set directly, so that w is held in every one of these places when it is destroyed.
    engine.focusWidget = w;
    engine.pressedItem = w;
    engine.popUpWidget = w;

    engine.destroyWidget(w);
    EXPECT_EQ(panel->widget, nullptr);
    EXPECT_EQ(panel->inputWidget, nullptr);
    EXPECT_EQ(item->inputWidget, nullptr);
    EXPECT_EQ(engine.focusWidget, nullptr);
    EXPECT_EQ(engine.pressedItem, nullptr);
    EXPECT_EQ(engine.popUpWidget, nullptr);

    engine.popUpParent = item;
    engine.hoverNode = item;
    // The pointers lead to the item, not to the panel, so the clearing has to work for nodes that
    // go as part of a subtree too.
    engine.destroyNode(panel);
    EXPECT_EQ(engine.popUpParent, nullptr);
    EXPECT_EQ(engine.hoverNode, nullptr);
    engine.mouseMove(1, 1); // would reach the freed node through hoverNode

    // Even a root may be destroyed. The engine's pointer to it becomes null, and the engine then
    // has to end without it when the test returns.
    engine.destroyNode(engine.sourcesRoot);
    EXPECT_EQ(engine.sourcesRoot, nullptr);
}
