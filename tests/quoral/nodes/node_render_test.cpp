#include "../recording_engine.h"
#include "quoral/core/render_surface.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

struct TraversalEngine : RecordingEngine {
    void beginFrame() override { log.push_back("begin"); }
    void endFrame() override { log.push_back("end"); }
    void pushNode(Node* node) override { log.push_back("push " + narrow(node->name)); }
    void popNode(Node* node) override { log.push_back("pop " + narrow(node->name)); }
};

struct LoggedShape : BoxShape {
    explicit LoggedShape(TraversalEngine* engine) : BoxShape(engine, {0, 0}, {1, 1}), log(&engine->log) {}
    void prepare(const Matrix&, int32_t) override { log->push_back("prepare"); }
    void draw(Node* node) override
    {
        log->push_back("shape " + narrow(node->name) + (node->engine->lastSurface ? " masked" : ""));
    }
    CallLog* log;
};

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
    engine.lastSurface = &stale;

    engine.log.clear();
    engine.render();
    const std::string root = narrow(engine.root->name);
    EXPECT_EQ(engine.log, (CallLog{"begin", "push " + root, "push a", "prepare", "shape a",
                                   "push a1", "prepare", "shape a1", "pop a1", "pop a", "push b",
                                   "pop b", "pop " + root, "end"}));
    EXPECT_EQ(engine.surfaceDepth, 0);
}
