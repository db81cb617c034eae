/*
 * Records what a render traversal does, as lines of text, and compares them with the expected
 * order of node pushes, shape draws and layer operations. TraversalEngine logs nodes, LoggedShape
 * logs shapes, and LoggingSurface with LayerEngine adds the offscreen layers; they all append to
 * the engine's one log, so the lines show the order across nodes, shapes and surfaces. Cases cover
 * plain, clipping, blurred and cached nodes, and the direct drawing used when no surface or no
 * extent is available.
 */
#include "../recording_engine.h"
#include "quoral/core/render_surface.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace quoral;

namespace {

// Replaces the frame and node hooks with log entries and makes no surfaces of its own, so layered
// nodes have nothing to draw into.
struct TraversalEngine : RecordingEngine {
    void beginFrame() override { log.push_back("begin"); }
    void endFrame() override { log.push_back("end"); }
    void pushNode(Node* node) override { log.push_back("push " + narrow(node->name)); }
    void popNode(Node* node) override { log.push_back("pop " + narrow(node->name)); }
};

// Notes at draw time whether the engine has a last surface set, which is how a shape drawn through
// a layer is told from one drawn plainly.
struct LoggedShape : BoxShape {
    explicit LoggedShape(TraversalEngine* engine) : BoxShape(engine, {0, 0}, {1, 1}), log(&engine->log) {}
    void prepare(const Matrix&, int32_t) override { log->push_back("prepare"); }
    void draw(Node* node) override
    {
        log->push_back("shape " + narrow(node->name) + (node->engine->lastSurface ? " masked" : ""));
    }
    // Points at the engine's log and does not own it, so the engine has to outlive any use of the
    // shape.
    CallLog* log;
};

// Does nothing at all; it only provides a valid surface for lastSurface to point to.
struct IdleSurface : RenderSurface {
    bool resize(int32_t, int32_t) override { return false; }
    void begin() override {}
    void end() override {}
    void bindAsMask() override {}
    void draw(const Vector2f&, const Vector2f&, const Vector2f&, float) override {}
};

} // namespace

TEST(NodeRender, PlainNodesDrawTheirShapeThenTheirChildrenSkippingHiddenOnes)
{
    TraversalEngine engine;
    engine.root->display->visibility.currentValue() = 1;
    Node* a = engine.addNode(nullptr, u"a", new LoggedShape(&engine));
    engine.addNode(a, u"a1", new LoggedShape(&engine));
    Node* hidden = engine.addNode(a, u"hidden", new LoggedShape(&engine));
    hidden->flags |= nodeFlagHidden;
    Node* invisible = engine.addNode(a, u"invisible", new LoggedShape(&engine));
    invisible->display->visibility.currentValue() = 0;
    engine.addNode(nullptr, u"b");
    // A stale layer from elsewhere must not mask a plain node.
    IdleSurface stale;
    // The traversal must reset this before drawing a plain shape, or the log would read "shape a
    // masked".
    engine.lastSurface = &stale;

    engine.log.clear();
    engine.render();
    const std::string root = narrow(engine.root->name);
    // Hidden and invisible nodes leave no trace, not even a push, while "b" is pushed and popped
    // although it has no shape. A shape is prepared right before it is drawn, and children come
    // between their parent's shape and its pop.
    EXPECT_EQ(engine.log, (CallLog{"begin", "push " + root, "push a", "prepare", "shape a",
                                   "push a1", "prepare", "shape a1", "pop a1", "pop a", "push b",
                                   "pop b", "pop " + root, "end"}));
    EXPECT_EQ(engine.surfaceDepth, 0);
}

namespace {

std::string num(float f)
{
    char text[32];
    // %g drops trailing zeros, so 0.8f is logged as "0.8" and 100 as "100", which keeps the
    // expected lines short.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    return text;
}

std::string pair(const Vector2f& v) { return num(v.x) + "," + num(v.y); }

// Surfaces that log what the traversal asks of them, named s0, s1, … in the
// order they are made.
struct LoggingSurface : RenderSurface {
    LoggingSurface(CallLog* log, std::string name) : log(log), name(std::move(name)) {}
    bool resize(int32_t w, int32_t h) override
    {
        log->push_back("resize " + name + " " + std::to_string(w) + " " + std::to_string(h));
        return true;
    }
    void begin() override { log->push_back("begin " + name); }
    void end() override { log->push_back("end " + name); }
    void bindAsMask() override {}
    // The line holds position, size, offset and, last, the factor k, in the order of the
    // parameters.
    void draw(const Vector2f& p, const Vector2f& size, const Vector2f& offset, float k) override
    {
        log->push_back("draw " + name + " " + pair(p) + " " + pair(size) + " " + pair(offset) + " " + num(k));
    }
    // The surface named in the line is the source of the pass; the target is the one that was
    // begun just before it.
    void drawBlurPass(const Vector2f& p, const Vector2f& size, float radius, bool horizontal,
                      float k) override
    {
        log->push_back("blur " + name + " " + pair(p) + " " + pair(size) + " r" + num(radius) +
                       (horizontal ? " h " : " v ") + num(k));
    }
    CallLog* log;
    std::string name;
};

struct LayerEngine : TraversalEngine {
    LayerEngine()
    {
        // A node with visibility 0 is skipped together with its children, so the root is set
        // visible for the frame to hold anything.
        root->display->visibility.currentValue() = 1;
        // Full-size layers take their 200 × 100 from this viewport.
        viewport = Vector4i(0, 0, 200, 100);
    }
    RenderSurface* createRenderSurface() override
    {
        // The counter gives each surface its number at creation, so a name shows whether a layer
        // was reused or newly made.
        return new LoggingSurface(&log, "s" + std::to_string(surfacesMade++));
    }
    // The mask line is written before begin, so a layer's opening reads "mask" and then "begin".
    // The cast holds because this engine makes nothing but LoggingSurface objects.
    void pushMask(RenderSurface* surface, const Vector2f& p, const Vector2f& size, float k,
                  bool snap) override
    {
        log.push_back("mask " + static_cast<LoggingSurface*>(surface)->name + " " + pair(p) + " " +
                      pair(size) + " " + num(k) + (snap ? " snap" : ""));
        maskStack.push_back(surface);
        surface->begin();
    }
    void popMask() override
    {
        // The innermost surface has to be ended before it leaves the stack, which keeps the begin
        // and end lines properly nested.
        maskStack.back()->end();
        maskStack.pop_back();
    }
    // The frame without its prepare lines (bounds queries prepare shapes too).
    CallLog frame()
    {
        // Starts from an empty log, so what setup or an earlier frame wrote is not mixed in.
        log.clear();
        render();
        CallLog kept;
        // Drops whole lines only for "begin" and "end", so "begin s1" stays. Anything containing "
        // root" is dropped as well, which is why the cases name the root node "root".
        for (const std::string& line : log)
            if (line != "prepare" && line != "begin" && line != "end" && line.find(" root") == std::string::npos)
                kept.push_back(line);
        return kept;
    }
    // LoggedShape always starts as a 1 × 1 box, so the wanted corners are written into it before
    // the node is added.
    Node* boxNode(Node* parent, const std::u16string& name, Vector2f lower, Vector2f upper)
    {
        auto* shape = new LoggedShape(this);
        shape->lower = lower;
        shape->upper = upper;
        return addNode(parent, name, shape);
    }
    int surfacesMade = 0;
};

} // namespace

TEST(NodeRender, ClippingNodeDrawsItsChildrenIntoALayerThenItsShapeMaskedByIt)
{
    LayerEngine engine;
    engine.root->name = u"root";
    Node* first = engine.boxNode(nullptr, u"k", {0, 0}, {10, 10});
    first->display->clipping.currentValue() = 1;
    engine.boxNode(first, u"c", {0, 0}, {20, 20});
    Node* second = engine.boxNode(nullptr, u"j", {0, 0}, {10, 10});
    second->display->clipping.currentValue() = 1;
    Node* inner = engine.boxNode(second, u"i", {0, 0}, {10, 10});
    // This inner clip has no children, so its layer s2 is begun and ended with nothing in between.
    inner->display->clipping.currentValue() = 1;

    // Pool surface 0 is never drawn into; a sibling reuses layer s1, a
    // nested clip takes the next depth.
    EXPECT_EQ(engine.frame(),
              (CallLog{"push k", "resize s1 200 100", "mask s1 0,0 200,100 1 snap", "begin s1",
                       "push c", "shape c", "pop c", "end s1", "shape k masked", "pop k",
                       "push j", "resize s1 200 100", "mask s1 0,0 200,100 1 snap", "begin s1",
                       "push i", "resize s2 200 100", "mask s2 0,0 200,100 1 snap", "begin s2",
                       "end s2", "shape i masked", "pop i", "end s1", "shape j masked", "pop j"}));
    // s0, s1 and s2: the second sibling added one surface for its nested clip, not two.
    EXPECT_EQ(engine.surfacePool.size(), 3u);
    // Depth and mask stack must be balanced after the frame, or the next frame would start on a
    // deeper layer.
    EXPECT_EQ(engine.surfaceDepth, 0);
    EXPECT_TRUE(engine.maskStack.empty());
}

// d = (1 + 1) × 0.5 × 14 ÷ 1.4 = 10 > 8: the layer is drawn at 0.8 and the
// passes run at radius 4 and then 8, ending in the layer that is drawn back.
TEST(NodeRender, BlurredNodePassesItsLayerThroughTheBlurSurfaceAndDrawsTheResultBack)
{
    LayerEngine engine;
    engine.root->name = u"root";
    Node* b = engine.boxNode(nullptr, u"b", {0, 0}, {100, 50});
    b->display->flags = 1;
    b->display->blurRadius.currentValue() = 14;
    engine.boxNode(b, u"c", {0, 0}, {1, 1});

    // The box already holds the blur (14 on each side); the passes' margin
    // d = 10 comes on top: (−24, −24) to (124, 74).
    const std::string region = " -24,-24 148,98 ";
    EXPECT_EQ(engine.frame(),
              (CallLog{"push b", "resize s1 200 100", "mask s1 0,0 200,100 0.8 snap", "begin s1",
                       "shape b", "push c", "shape c", "pop c", "resize s2 200 100", "end s1",
                       "begin s2", "blur s1" + region + "r4 h 0.8", "end s2",
                       "begin s1", "blur s2" + region + "r4 v 0.8", "end s1",
                       "begin s2", "blur s1" + region + "r8 h 0.8", "end s2",
                       "begin s1", "blur s2" + region + "r8 v 0.8", "end s1",
                       "draw s1 -24,-24 150,100 -24,-24 0.8", "pop b"}));
    EXPECT_EQ(engine.surfaceDepth, 0);

    // Blur off in the engine's options: a plain node.
    engine.options &= ~4;
    // The same two shapes in the same order, now without mask, passes or drawing back; the resize
    // of s2 ahead of the first push is the one surface line in the frame.
    EXPECT_EQ(engine.frame(), (CallLog{"resize s2 200 100", "push b", "shape b", "push c", "shape c", "pop c", "pop b"}));
}

TEST(NodeRender, BlurredClippingNodeMasksIntoTheBlurLayer)
{
    LayerEngine engine;
    engine.root->name = u"root";
    Node* b = engine.boxNode(nullptr, u"b", {0, 0}, {10, 10});
    b->display->flags = 1;
    b->display->blurRadius.currentValue() = 1.4f;
    b->display->clipping.currentValue() = 1;
    // The child goes into s2, and b's own shape, masked by s2, goes into s1, which the blur passes
    // then read. The surface for the passes is therefore s3.
    engine.boxNode(b, u"c", {0, 0}, {10, 10});
    const CallLog frame = engine.frame();
    // d = 1: scale 1, radii 0.5 and 1; the children go one layer deeper.
    const CallLog opening{"push b", "resize s1 200 100", "mask s1 0,0 200,100 1 snap", "begin s1",
                          "resize s2 200 100", "mask s2 0,0 200,100 1 snap", "begin s2",
                          "push c", "shape c", "pop c", "end s2", "shape b masked",
                          "resize s3 200 100", "end s1"};
    ASSERT_GE(frame.size(), opening.size());
    // Compares the beginning only; the blur passes that follow are sampled below.
    EXPECT_EQ(CallLog(frame.begin(), frame.begin() + long(opening.size())), opening);
    // The entry right after the opening begins the pass surface, so the first pass is one further.
    // The box is 10 wide, grows by the blur of 1.4 and the margin of 1 on each side, and so starts
    // at −2.4 with 10 + 2 × 2.4 = 14.8.
    EXPECT_EQ(frame[opening.size() + 1], "blur s1 -2.4,-2.4 14.8,14.8 r0.5 h 1");
    EXPECT_EQ(frame.back(), "pop b");
}

TEST(NodeRender, CachedNodeRedrawsOnlyWhenChangedAndOtherwiseDrawsItsSurface)
{
    LayerEngine engine;
    engine.root->name = u"root";
    // Fractional corners show the rounding: the position (0.25, 0.5) becomes (0, 1) and the size
    // 30.25 × 19.5 becomes 30 × 20. The surface is made 32 × 22.
    Node* n = engine.boxNode(nullptr, u"n", {0.25f, 0.5f}, {30.5f, 20});
    n->flags |= nodeFlagRenderCache;
    engine.boxNode(n, u"c", {1, 1}, {2, 2});

    // Made on first need, which counts as a change: drawn into at the
    // rounded box (two pixels larger), then drawn back stretched over it.
    EXPECT_EQ(engine.frame(), (CallLog{"push n", "resize s0 32 22", "mask s0 0,1 30,20 1", "begin s0",
                                       "shape n", "push c", "shape c", "pop c", "end s0",
                                       "draw s0 0,1 30,20 0,0 -1", "pop n"}));
    // Rendering leaves the mark set, so the case clears it itself before asking for an unchanged
    // frame.
    EXPECT_TRUE(n->changed);
    n->changed = false;
    // Neither the node's shape nor its child is visited; the kept surface stands in for the whole
    // subtree.
    EXPECT_EQ(engine.frame(), (CallLog{"push n", "draw s0 0,1 30,20 0,0 -1", "pop n"}));
    n->changed = true;
    // As many lines as in the first frame, from the push and the resize through the redrawn
    // subtree to the pop.
    EXPECT_EQ(engine.frame().size(), 11u);
}

// Without screen bounds there is nothing to keep: the subtree is drawn
// directly, and a blur falls back to a plain drawing.
TEST(NodeRender, CacheAndBlurWithoutScreenBoundsDrawDirectly)
{
    LayerEngine engine;
    engine.root->name = u"root";
    // Both corners are the same point, so the box has no extent, although caching and blur are
    // both switched on.
    Node* n = engine.boxNode(nullptr, u"n", {5, 5}, {5, 5});
    n->flags |= nodeFlagRenderCache;
    n->display->flags = 1;
    n->display->blurRadius.currentValue() = 3;
    EXPECT_EQ(engine.frame(), (CallLog{"push n", "shape n", "pop n"}));
    EXPECT_EQ(engine.surfaceDepth, 0);
}

// An engine that makes no surfaces still draws clipping and blurred
// subtrees, straight into its target.
TEST(NodeRender, WithoutSurfacesLayeredNodesDrawDirectly)
{
    // TraversalEngine is used without LayerEngine's createRenderSurface, which is what leaves the
    // clip, the blur and the cache without a layer.
    TraversalEngine engine;
    engine.root->display->visibility.currentValue() = 1;
    engine.root->name = u"root";
    Node* k = engine.addNode(nullptr, u"k", new LoggedShape(&engine));
    k->display->clipping.currentValue() = 1;
    k->display->flags = 1;
    k->display->blurRadius.currentValue() = 20;
    k->flags |= nodeFlagRenderCache;
    engine.addNode(k, u"c", new LoggedShape(&engine));
    engine.log.clear();
    engine.render();
    // The clipping order remains, children first and then the node's shape, but "shape k" carries
    // no "masked" as there is no layer to mask it with. The prepare lines ahead of "push c" come
    // from bounds queries and stay in, because this log is not filtered.
    EXPECT_EQ(engine.log, (CallLog{"begin", "push root", "push k", "prepare", "prepare", "prepare", "push c",
                                   "prepare", "shape c", "pop c", "shape k", "pop k", "pop root",
                                   "end"}));
    EXPECT_EQ(engine.surfaceDepth, 0);
}
