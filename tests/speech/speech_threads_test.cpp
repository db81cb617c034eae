#include "tests/speech/speech_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zarn {
namespace {

using speech_test::fixtureSpeech;

// What one generation pass makes: names, a script's pages, bindings.
std::vector<std::u16string> generationPass(const Speech& speech, int32_t seed)
{
    std::vector<std::u16string> out;
    out.push_back(speech.generateTagged(u"farm", u"named", u"Bob"));
    out.push_back(speech.generate(u"choice", {}, {}, seed));
    SpeechScript script;
    script.pushText("define_mob").pushNumber(seed).pushNumber(3).pushText("my_name_is");
    script.pushText("define_distance").pushNumber(seed * 10).pushText("how_far");
    std::vector<SpeechPage> pages;
    speech.runScript(script, seed, pages, u"L");
    speech.runCodedScript({5, 3, 1, seed, 2, 4, 133}, seed, pages, {});
    for (const auto& page : pages)
        for (const auto& word : page.words)
            out.push_back(word.word);
    SpeechBindings b;
    speech.bindRealmName(13, uint32_t(seed), b);
    out.push_back(b.values[u"@prefix"]);
    return out;
}

// The engine is only read after it is built: generations on many threads at
// once need no lock and make what one thread makes.
TEST(SpeechGenerationThreads, ConcurrentGenerationsAgreeWithOneThread)
{
    const Speech& speech = fixtureSpeech();
    std::vector<std::vector<std::u16string>> expected;
    for (int32_t seed = 0; seed < 40; ++seed)
        expected.push_back(generationPass(speech, seed));

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
                for (int32_t seed = 0; seed < 40; ++seed)
                    if (generationPass(speech, seed) != expected[size_t(seed)])
                        ++mismatches;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace zarn
