/*
 * Runs the per-frame passes on small trees and judges them by change flags, current key values and
 * the engine's log. advance steps the keyables, marks changed nodes and fits flagged shapes to
 * their children; render then draws, going through a widget's cache where it has one. The helper
 * engine, surface, shape and widget append to one log, so the order of entries is the order of
 * calls. Clearing the log just before a frame leaves that frame's entries alone in it.
 */
#include "../recording_engine.h"
#include "quoral/core/render_surface.h"

#include <gtest/gtest.h>

using namespace quoral;

// The advance pass and the widget parts of the render traversal.
namespace {

struct CacheSurface : RenderSurface {
    explicit CacheSurface(CallLog* log) : log(log) {}
    bool resize(int32_t w, int32_t h) override
    {
        // Both sizes start at 0, so the first resize to a real size reports a change, and asking
        // for the same size again does not.
        const bool change = w != width || h != height;
        width = w;
        height = h;
        return change;
    }
    void begin() override {}
    void end() override {}
    void bindAsMask() override {}
    void draw(const Vector2f&, const Vector2f&, const Vector2f&, float) override {}
    void drawScaled(const Vector2f& p, const Vector2f& s, const Vector2f& offset, float scale,
                    int32_t divisor) override
    {
        log->push_back("cache " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " " +
                       std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)) + " offset " +
                       std::to_string(offset.x) + " scale " + std::to_string(scale) + " /" +
                       std::to_string(divisor));
    }
    CallLog* log;
    int32_t width = 0, height = 0;
};

struct CacheEngine : RecordingEngine {
    RenderSurface* createRenderSurface() override { return new CacheSurface(&log); }
    void pushMask(RenderSurface*, const Vector2f& p, const Vector2f& s, float, bool) override
    {
        log.push_back("mask " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " " +
                      std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)));
    }
    void popMask() override { log.push_back("unmask"); }
    void setMatrix(const Matrix& m) override { currentMatrix = m; }
};

// Keeps a pointer into the engine's log, so the engine has to outlive it. fitToBounds only logs
// and leaves lower and upper alone, so the shape's own bounds stay as constructed.
struct FittedShape : BoxShape {
    FittedShape(RecordingEngine* engine, Vector2f lower, Vector2f upper)
        : BoxShape(engine, lower, upper), log(&engine->log)
    {}
    void draw(Node* node) override { log->push_back("shape " + narrow(node->name)); }
    void fitToBounds(const Vector2f& l, const Vector2f& u) override
    {
        log->push_back("fit " + std::to_string(int(l.x)) + "," + std::to_string(int(l.y)) + " " +
                       std::to_string(int(u.x)) + "," + std::to_string(int(u.y)));
    }
    CallLog* log;
};

struct DrawnWidget : Widget {
    DrawnWidget(RecordingEngine* engine, Node* node) : Widget(engine, node, u"w"), log(&engine->log) {}
    void render() override { log->push_back("widget " + narrow(node->name)); }
    CallLog* log;
};

Node* shapeNode(RecordingEngine& engine, Node* parent, const std::u16string& name)
{
    return engine.addNode(parent, name, new FittedShape(&engine, {0, 0}, {10, 10}));
}

// A translation that slides from (0, 0) to (100, 0) over 300 ms.
void slideAlong(Node* n)
{
    Vector2Attribute& t = n->transformation->translation;
    const int from = t.addValue();
    const int to = t.addValue();
    t.values[size_t(to)] = Vector2f(100, 0);
    KeySequence* s = t.addSequence(u"slide");
    s->insertKey(from, 0, 0);
    s->insertKey(to, 300, 0);
    n->setSequence(u"slide", 0);
}

} // namespace

// The flag counts on the node above the invisible one: set on parent it lets the pass into child,
// set on child itself it does not. Two steps of 100 ms stay within the 300 ms slide.
TEST(NodeTraversal, InvisibleSubtreesAdvanceOnlyWhenAnAncestorAsks)
{
    const struct {
        uint32_t parentFlags, childFlags;
        bool plays;
    } cases[] = {
        {0, 0, false},
        {nodeFlagAnimateHiddenChildren, 0, true},
        {0, nodeFlagAnimateHiddenChildren, false},
    };
    for (const auto& c : cases) {
        RecordingEngine engine;
        Node* parent = engine.addNode(nullptr, u"parent");
        Node* child = engine.addNode(parent, u"child");
        Node* grandchild = engine.addNode(child, u"grandchild");
        parent->flags = c.parentFlags;
        child->flags = c.childFlags;
        child->setVisible(false);
        slideAlong(grandchild);
        engine.advance(100);
        engine.advance(100);
        EXPECT_EQ(grandchild->transformation->translation.currentValue().x > 0, c.plays)
            << c.parentFlags << " " << c.childFlags;
    }
}

TEST(NodeTraversal, AdvanceReportsChangeUntilTheLookEnds)
{
    RecordingEngine engine;
    Node* n = engine.addNode(nullptr, u"n");
    slideAlong(n);
    EXPECT_TRUE(engine.advance(16));
    EXPECT_EQ(engine.clock, 16);
    EXPECT_EQ(engine.lastStep, 16);
    EXPECT_FALSE(n->transformation->changed) << "cleared at the end of the pass";
    EXPECT_TRUE(n->changed);
    // 30 steps of 16 ms make 480 ms, well past the last key at 300 ms, so the step after them
    // finds nothing left to move.
    for (int i = 0; i < 30; ++i)
        engine.advance(16);
    EXPECT_FALSE(engine.advance(16));
    EXPECT_FALSE(n->changed);

    // A shared keyable steps once per pass, however many nodes use it.
    Node* twin = engine.createNode(n->transformation, nullptr, nullptr, engine.root, u"twin");
    n->setSequence(u"slide", 0);
    // Stepped once per pass the slide stands at 200 ms at most; stepped once for each of its two
    // nodes it would be at 400 ms, past the last key, and x would have reached 100.
    engine.advance(150);
    engine.advance(50);
    EXPECT_FLOAT_EQ(twin->transformation->translation.currentValue().x,
                    n->transformation->translation.currentValue().x);
    EXPECT_LT(n->transformation->translation.currentValue().x, 100);
}

TEST(NodeTraversal, AFocusedWidgetChangesEveryFrame)
{
    RecordingEngine engine;
    Node* n = engine.addNode(nullptr, u"n");
    Widget* w = engine.createWidget(n, u"w");
    EXPECT_FALSE(engine.advance(16));
    engine.setFocusWidget(w);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(engine.advance(16));
        EXPECT_TRUE(n->changed);
    }
}

TEST(NodeTraversal, FitFlagFollowsTheChildrensBounds)
{
    RecordingEngine engine;
    Node* panel = shapeNode(engine, nullptr, u"panel");
    panel->flags |= nodeFlagFitShape;
    Node* a = shapeNode(engine, panel, u"a");
    moveTo(a, 20, 5);
    Node* b = shapeNode(engine, panel, u"b");
    moveTo(b, -5, 30);
    // Settles the first fit, so the empty log after the second pass shows that unchanged children
    // cause no further one.
    engine.advance(16);
    engine.log.clear();
    engine.advance(16);
    EXPECT_TRUE(engine.log.empty()) << "nothing changed";
    slideAlong(a);
    engine.advance(150);
    ASSERT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(engine.log[0].substr(0, 4), "fit ");
    // The children's common box takes x = -5 from b and y = 5 from a; its upper corner is not
    // compared, as that depends on how far a has slid.
    EXPECT_EQ(engine.log[0].substr(4, 4), "-5,5");

    // Without any child that has bounds the shape is left as it is.
    RecordingEngine bare;
    Node* empty = shapeNode(bare, nullptr, u"empty");
    empty->flags |= nodeFlagFitShape;
    Node* hidden = shapeNode(bare, empty, u"hidden");
    hidden->flags |= nodeFlagHidden;
    // Makes something change in the pass, so the empty log comes from the missing bounds and not
    // from an idle frame.
    slideAlong(empty);
    bare.log.clear();
    bare.advance(16);
    EXPECT_TRUE(bare.log.empty());
}

TEST(NodeTraversal, WidgetsDrawAfterOrBeforeTheirChildren)
{
    RecordingEngine engine;
    Node* late = shapeNode(engine, nullptr, u"late");
    new DrawnWidget(&engine, late);
    shapeNode(engine, late, u"lateChild");
    Node* early = shapeNode(engine, nullptr, u"early");
    (new DrawnWidget(&engine, early))->flags |= widgetFlagRenderBeforeChildren;
    shapeNode(engine, early, u"earlyChild");
    engine.log.clear();
    engine.render();
    EXPECT_EQ(engine.log, (CallLog{"shape late", "shape lateChild", "widget late", "shape early",
                                   "widget early", "shape earlyChild"}));
}

TEST(NodeTraversal, CachedWidgetsRedrawOnlyWhenSomethingChanged)
{
    CacheEngine engine;
    Node* panel = shapeNode(engine, nullptr, u"panel");
    // The log cuts fractions off, so 10,21 in it shows that the position was rounded to the
    // nearest whole number before; cutting 20.6 would have given 20.
    moveTo(panel, 10.4f, 20.6f);
    auto* w = new DrawnWidget(&engine, panel);
    w->bind({0, 0}, {100, 50}, {0, 0}, {100, 50}, Matrix{});
    w->flags |= widgetFlagRenderCache;
    w->cacheScale = 2;
    w->cacheOffset = Vector2f(3, 4);
    w->cacheDivisor = 4;
    shapeNode(engine, panel, u"label");

    engine.advance(16);
    engine.log.clear();
    engine.render();
    // cacheScale 2 enlarges the picture inside the cache: the matrix gets 2 on its diagonal and 3
    // × 2 = 6 as its x shift. Drawing the cache back takes the inverse, scale 1 / 2 = 0.5 and
    // offset 3 / 2 = 1.5.
    const std::string drawn = "cache 10,21 100x50 offset 1.500000 scale 0.500000 /4";
    EXPECT_EQ(engine.log, (CallLog{"mask 10,21 100x50", "shape panel", "shape label",
                                   "widget panel", "unmask", drawn}))
        << "a new cache is drawn into first";
    EXPECT_EQ(engine.currentMatrix.m[0], 2);
    EXPECT_EQ(engine.currentMatrix.m[12], 6);

    // With the widget's own flag down and nothing moving, the next frame has no reason to redraw,
    // and the cache draw is the one entry left.
    w->changed = false;
    engine.advance(16);
    engine.log.clear();
    engine.render();
    EXPECT_EQ(engine.log, (CallLog{drawn})) << "nothing inside is drawn again";

    engine.setFocusWidget(w);
    engine.advance(16);
    engine.log.clear();
    engine.render();
    EXPECT_EQ(engine.log.size(), 6u) << "a focused widget is drawn anew every frame";

    engine.options &= ~2;
    engine.log.clear();
    engine.render();
    EXPECT_EQ(engine.log, (CallLog{"shape panel", "shape label", "widget panel"}))
        << "widget caches switched off";
    // The option only switched the use of caches off: the surface lasts while the widget's own
    // flag is set, and clearing that flag releases it at the next update.
    w->updateRenderCache();
    EXPECT_NE(w->renderSurface, nullptr);
    w->flags &= ~widgetFlagRenderCache;
    w->updateRenderCache();
    EXPECT_EQ(w->renderSurface, nullptr);
}

TEST(NodeTraversal, WithoutRenderSurfacesCachedWidgetsDrawDirectly)
{
    RecordingEngine engine;
    Node* panel = shapeNode(engine, nullptr, u"panel");
    (new DrawnWidget(&engine, panel))->flags |= widgetFlagRenderCache;
    engine.render();
    engine.log.clear();
    // Only the second frame is compared, so the fallback to direct drawing must hold past the
    // first attempt to get a surface.
    engine.render();
    EXPECT_EQ(engine.log, (CallLog{"shape panel", "widget panel"}));
}
