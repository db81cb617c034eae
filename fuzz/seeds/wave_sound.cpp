/*
 * Supplies three wave files: a plain one, an 8-bit one, and one with an extensible format behind a
 * LIST chunk.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/game/sound_files.h"

namespace sf = sound_files;

FUZZ_SEEDS(wave_sound)
{
    sf::Bytes extensible = sf::pcmFormat(2, 22050);
    // The extension's size: 18 + 22 gives the 40 bytes padded to below.
    sf::put16(extensible, 22);
    sf::put16(extensible, 16);
    sf::put32(extensible, 3);
    sf::put16(extensible, 1);  // the sub-format: integer PCM
    extensible.resize(40, 0);
    return {
        sf::waveFile(22050, 440.0, 0.5, 200),
        sf::riffFile({{"fmt ", sf::pcmFormat(1, 8000, 8)}, {"data", sf::Bytes(64, 200)}}),
        sf::riffFile({{"LIST", {1, 2, 3}}, {"fmt ", extensible}, {"data", sf::sineSamples(22050, 300, 0.5, 64)}}),
    };
}
