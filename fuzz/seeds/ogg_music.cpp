/*
 * Makes two sine tones with different settings as Ogg files for seeds.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/game/sound_files.h"

FUZZ_SEEDS(ogg_music)
{
    return {
        sound_files::oggSine(8000, 440.0, 0.5, 800),
        sound_files::oggSine(11025, 200.0, 0.9, 300, 0.0f),
    };
}
