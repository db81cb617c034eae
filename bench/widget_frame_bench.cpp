/*
 * Measures the processor's side of the interface: whole frames of a text-heavy list screen, and
 * mouse moves through nested widgets. The engine here has a back end that draws nothing; nodes
 * push their matrices on a stack, drawings and glyph quads take the top of it into the shader
 * constants, and the constants report their uploads to the shared counters. The list benchmark
 * runs a few frames first, zeroes the counters and then reports averages per frame. The mouse
 * benchmark only lays out its tree and dispatches moves, without rendering.
 */
#include "quoral/core/engine.h"
#include "quoral/core/render_surface.h"
#include "quoral/d3d11/shader_constants.h"
#include "quoral/drawings/drawing.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/smooth/mesh_flags.h"
#include "quoral/widgets/button.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quoral;

// A GPU layer that only counts: each drawing sets the constants a drawing of
// the back end sets (uploaded by the same change rules) and issues one draw.
struct Counts : ConstantSink {
    void upload(ConstantSlot, const void*, size_t) override { ++uploads; }
    long uploads = 0;
    long draws = 0;
    long surfaceDraws = 0;
    long glyphs = 0;
};

// Holds references to the engine and to its counters and constants, so it must not draw after that
// engine is gone.
class CountingDrawing : public Drawing {
public:
    CountingDrawing(Counts& counts, ShaderConstants& constants, Engine& engine)
        : counts(counts), constants(constants), engine(engine)
    {}
    void draw(Node* node, const Vector4f& colour) override
    {
        Matrix world;
        engine.getMatrix(world);
        constants.setMatrix(ConstantSlot::World, world);
        constants.setMatrix(ConstantSlot::Proj, Matrix{});
        constants.setBaseColor(node ? node->display->fill.currentValue() : colour);
        constants.setBool(ConstantSlot::WidgetDeformationEnabled, false);
        constants.setBool(ConstantSlot::TextureEnabled, false);
        constants.setFilter(0);
        constants.setMatrix(ConstantSlot::Mask, world);
        ++counts.draws;
    }
    Counts& counts;
    ShaderConstants& constants;
    Engine& engine;
};

class CountingSurface : public RenderSurface {
public:
    explicit CountingSurface(Counts& counts) : counts(counts) {}
    bool resize(int32_t w, int32_t h) override
    {
        const bool change = w != width || h != height;
        width = w;
        height = h;
        return change;
    }
    void begin() override {}
    void end() override {}
    void bindAsMask() override {}
    void draw(const Vector2f&, const Vector2f&, const Vector2f&, float) override
    {
        ++counts.surfaceDraws;
    }
    void drawScaled(const Vector2f&, const Vector2f&, const Vector2f&, float, int32_t) override
    {
        ++counts.surfaceDraws;
    }
    Counts& counts;
    int32_t width = 0, height = 0;
};

// Keeps the matrix stack that the drawings read. It starts with one entry and setMatrix overwrites
// only the top, so pushes and pops have to balance: one pop too many would leave back() without an
// element.
class CountingEngine : public Engine {
public:
    Drawing* createDrawing() override { return new CountingDrawing(counts, constants, *this); }
    RenderSurface* createRenderSurface() override { return new CountingSurface(counts); }
    void getMatrix(Matrix& out) override { out = stack.back(); }
    void setMatrix(const Matrix& m) override { stack.back() = m; }
    void pushNode(Node* node) override
    {
        Matrix m = stack.back();
        m.multiply(node->transformation->matrix);
        stack.push_back(m);
    }
    void popNode(Node*) override { stack.pop_back(); }
    void pushMask(RenderSurface*, const Vector2f&, const Vector2f&, float, bool) override
    {
        // The mask gets a copy of the top, so popMask has an entry of its own to drop and a
        // setMatrix made inside does not alter the matrix outside.
        stack.push_back(stack.back());
    }
    void popMask() override { stack.pop_back(); }
    // A glyph: one textured quad, as the back end draws it.
    void drawQuad(const Vector2f&, const Vector2f&, const Vector2f&, const Vector2f&,
                  const Vector4f& colour) override
    {
        constants.setMatrix(ConstantSlot::World, stack.back());
        constants.setBaseColor(colour);
        constants.setBool(ConstantSlot::TextureEnabled, true);
        ++counts.draws;
        ++counts.glyphs;
    }

    Counts counts;
    ShaderConstants constants{counts};
    std::vector<Matrix> stack{Matrix{}};
};

// The corners start at (0, 0), so a node's translation places the box by that corner. Flags and
// colours get four entries to match the four positions.
SmoothMeshShape* rectangle(Engine& engine, float w, float h)
{
    SmoothMeshShape* s = engine.createSmoothMeshShape(u"rect");
    s->positions.currentValue() = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    s->setMesh({{0, 1, 2, 3}}, false);
    s->vertexFlags.assign(4, pointCorner);
    s->colors.currentValue().assign(4, Vector4f(1, 1, 1, 1));
    s->setSubdivisions(0, true);
    s->rebuild(true);
    return s;
}

void place(Node* n, float x, float y)
{
    n->transformation->translation.currentValue() = Vector2f(x, y);
    // pushNode reads the transformation's matrix, not its translation, so the new place has to be
    // worked into the matrix.
    n->transformation->update(true);
}

// A look over 100 ms from the current value to the given one.
template <class A, class V>
void addLook(A& attribute, const std::u16string& look, const V& end)
{
    const int start = attribute.addValue();
    const int key = attribute.addValue();
    attribute.values[size_t(key)] = end;
    KeySequence* s = attribute.addSequence(look);
    s->insertKey(start, 0, 0);
    s->insertKey(key, 100, 0);
}

// A list screen: 40 rows, each a button with a background and four texts
// (name, level, price and a description) in a DejaVu font, inside one panel
// widget.
Widget* buildTextScreen(CountingEngine& engine, bool cached)
{
    engine.fontEngine->addFontFolder(u"/usr/share/fonts/truetype/dejavu");
    Node* panel = engine.createNode(nullptr, rectangle(engine, 600, 800), nullptr, engine.root,
                                    u"panel");
    Widget* screen = engine.createWidget(panel, u"panel");
    screen->bind({0, 0}, {600, 800}, {0, 0}, {600, 800}, Matrix{});
    if (cached)
        screen->flags |= widgetFlagRenderCache;
    SmoothMeshShape* rowShape = rectangle(engine, 580, 18);
    for (int i = 0; i < 40; ++i) {
        Node* row = engine.createNode(nullptr, rowShape, nullptr, panel, u"row");
        // Rows are 18 high at a step of 19: row 0 covers y 10 to 28 and row 39 covers 751 to 769,
        // within the panel's 800.
        place(row, 10, 10.0f + 19.0f * float(i));
        // Hovering slides a row 4 units right and back: a change of the
        // row's place, which reaches the panel's cache (a colour alone would
        // not mark the subtree changed).
        Vector2Attribute& t = row->transformation->translation;
        // Uses the y that place() has just set, so it has to come after it: row 2 sits at y 48 and
        // slides between (10, 48) and (14, 48).
        addLook(t, u"button:enter", Vector2f(14, t.currentValue().y));
        addLook(t, u"button:leave", Vector2f(10, t.currentValue().y));
        Button* button = engine.createButton(row, buttonTypePush, u"row");
        button->bind({0, 0}, {580, 18}, {0, 0}, {580, 18}, Matrix{});
        const char16_t* lines[] = {u"Iron sword of the north", u"12", u"340", u"Sharp, old"};
        for (int k = 0; k < 4; ++k) {
            TextShape* caption = engine.createTextShape(u"caption", lines[k]);
            caption->fontName = u"DejaVuSans.ttf";
            caption->pixelSize = 12;
            caption->optionFlags |= 1; // pixel mode, as the interface loads its text
            caption->rebuild(true);
            Node* text = engine.createNode(nullptr, caption, nullptr, row, u"caption");
            place(text, 10.0f + 140.0f * float(k), 14);
        }
    }
    engine.refreshLayout();
    return screen;
}

// One game frame of the screen: advance and render. With the mouse over a
// row, the row's hover keeps the screen changing; without it, nothing does.
void textScreenFrame(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    const bool hovering = state.range(1) != 0;
    CountingEngine engine;
    buildTextScreen(engine, cached);
    // (100, 100) falls in row 4, which covers y 86 to 104; x = 700 is outside the panel, which is
    // 600 wide.
    engine.mouseMove(hovering ? 100.0f : 700.0f, 100);
    // First-time work, such as making the glyphs, falls into these frames and stays out of both
    // the timing and the counters.
    for (int i = 0; i < 3; ++i) {
        engine.advance(16);
        engine.render();
    }
    // Assigned in place: the constants and the drawings refer to this same object and go on
    // counting into it.
    engine.counts = Counts{};
    int frame = 0;
    for (auto _ : state) {
        if (hovering)
            engine.mouseMove(100, float(20 + (frame++ % 40) * 19));
        engine.advance(16);
        engine.render();
    }
    const double frames = double(state.iterations());
    state.counters["draws"] = double(engine.counts.draws) / frames;
    state.counters["uploads"] = double(engine.counts.uploads) / frames;
    state.counters["surfaceDraws"] = double(engine.counts.surfaceDraws) / frames;
    state.counters["glyphs"] = double(engine.counts.glyphs) / frames;
}
BENCHMARK(textScreenFrame)
    ->ArgNames({"cached", "hover"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// A tree `depth` levels deep with `width` children per node, each a box
// with a widget; the moves sweep across the leaves.
void buildTree(Engine& engine, Node* parent, int depth, int width, float size)
{
    if (depth == 0)
        return;
    // Children are squares set side by side along the parent's width: a size of 1000 and a width
    // of 4 give boxes of 250 at x 0, 250, 500 and 750, and boxes of 62.5 one level down.
    const float child = size / float(width);
    for (int i = 0; i < width; ++i) {
        Node* n = engine.createNode(nullptr, rectangle(engine, child, child), nullptr, parent,
                                    u"cell");
        place(n, child * float(i), 0);
        Widget* w = engine.createWidget(n, u"cell");
        w->bind({0, 0}, {child, child}, {0, 0}, {child, child}, Matrix{});
        buildTree(engine, n, depth - 1, width, child);
    }
}

void mouseMoveDispatch(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    CountingEngine engine;
    buildTree(engine, engine.root, depth, width, 1000);
    engine.refreshLayout();
    state.counters["nodes"] = double(engine.nodes.size());
    float x = 0;
    for (auto _ : state) {
        // The test sees the previous x, so the first sweep runs 7.3, 14.6 and so on to 1000.1
        // before x returns to 0.5; later sweeps start from there and hit slightly different
        // places.
        x = x >= 999 ? 0.5f : x + 7.3f;
        engine.mouseMove(x, 0.5f);
    }
}
// The last three shapes each have 4096 boxes on their lowest level, at depths 6, 3 and 12, so they
// compare deep trees with wide ones; the first has 256.
BENCHMARK(mouseMoveDispatch)
    ->ArgNames({"depth", "width"})
    ->Args({4, 4})
    ->Args({6, 4})
    ->Args({3, 16})
    ->Args({12, 2})
    ->Unit(benchmark::kMicrosecond);

} // namespace
