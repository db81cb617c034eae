#include "quoral/core/engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace quoral;

const std::u16string fontPath = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::u16string sentence =
    u"The caravan leaves at dawn; bring 12 torches, rope and the map of Ashvale.";
const Vector4f white{1, 1, 1, 1};

// An engine that draws nothing but keeps its matrix: what is timed is the
// font's work (selection, lookups, rasterising and quad placement).
class MatrixEngine : public Engine {
public:
    void getMatrix(Matrix& out) override { out = matrix; }
    void setMatrix(const Matrix& m) override { matrix = m; }
    Matrix matrix;
};

struct TextRig {
    MatrixEngine engine;
    ScalableFont* font = engine.fontEngine->getFont(fontPath);

    Vector2f draw(const std::u16string& text, float size, float outline, int32_t flags = 0)
    {
        return font->drawText(text, 0, 0, size, outline, 0, 2, 300, white, white, white, flags,
                              true);
    }
};

// The first draw of a new font and size: every glyph rasterised.
void coldFirstDraw(benchmark::State& state)
{
    const float outline = float(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<TextRig>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig->draw(sentence, 16, outline));
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sentence.size()));
}
BENCHMARK(coldFirstDraw)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same text again, every glyph found in its table; centred and wrapped.
void warmDraw(benchmark::State& state)
{
    TextRig rig;
    const float outline = float(state.range(0));
    const int32_t flags = int32_t(state.range(1));
    rig.draw(sentence, 16, outline, flags);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.draw(sentence, 16, outline, flags));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sentence.size()));
}
BENCHMARK(warmDraw)
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({0, textCentreX | textWrapFirst})
    ->Unit(benchmark::kMicrosecond);

// measureText of texts of n characters: time per character.
void measureText(benchmark::State& state)
{
    TextRig rig;
    std::u16string text;
    while (text.size() < size_t(state.range(0)))
        text += sentence;
    text.resize(size_t(state.range(0)));
    Vector2f lo, hi;
    for (auto _ : state) {
        rig.font->measureText(text, Matrix(), 16, 0, 0, 2, 0, lo, hi, 0, true, -1, true);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(measureText)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// A caret walking over a line of n characters: one getCharacterPosition per
// character, each walking the text up to it.
void characterPositions(benchmark::State& state)
{
    TextRig rig;
    std::u16string text = sentence;
    text.resize(size_t(state.range(0)));
    Vector2f position, size;
    for (auto _ : state) {
        for (int32_t i = 0; i <= int32_t(text.size()); ++i) {
            rig.font->getCharacterPosition(text, i, Matrix(), 16, 0, 0, 2, 0, position, size, 0,
                                           true);
            benchmark::DoNotOptimize(position);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (state.range(0) + 1));
}
BENCHMARK(characterPositions)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Text turning a little every frame in transformed mode: each new angle is a
// new glyph table until the bounded cache recycles them.
void turningText(benchmark::State& state)
{
    TextRig rig;
    float angle = 0;
    for (auto _ : state) {
        Matrix turn;
        turn.rotateZ(angle);
        rig.engine.setMatrix(turn);
        benchmark::DoNotOptimize(
            rig.font->drawText(u"Ashvale", 0, 0, 24, 0, 0, 0, 0, white, white, white, 0, false));
        angle += 0.7f;
    }
    state.counters["tables"] = double(rig.font->glyphCache().tableCount());
}
BENCHMARK(turningText)->Unit(benchmark::kMicrosecond);

} // namespace
