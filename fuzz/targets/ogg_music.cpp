/*
 * Writes the input to a file, plays it as music and checks the playing state and the range of the
 * mixed samples.
 */
#include "fuzz/fuzz_check.h"
#include "fuzz/sound_input.h"
#include "game/xaudio2_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile file;
    zarn::XAudio2Engine* engine = fuzz::silentAudio();
    const std::string path = file.write(data, size);
    if (!engine || path.empty())
        return 0;
    // The size's parity chooses looping, so the file needs no extra byte for it.
    const bool loop = size % 2 == 0;
    const bool started = engine->playMusic(path, "", loop);
    FUZZ_CHECK(engine->isMusicPlaying() == started);
    // Two refills decode two more buffers, rewinding a looping track.
    engine->update();
    float mix[2 * 512];
    engine->engine()->renderMix(mix, 512);
    engine->update();
    // A NaN sample fails these comparisons too.
    for (float sample : mix)
        FUZZ_CHECK(sample >= -1.0f && sample <= 1.0f);
    engine->stopMusic();
    FUZZ_CHECK(!engine->isMusicPlaying());
    return 0;
}
