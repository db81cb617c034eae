#pragma once

#include <cstdint>
#include <vector>

// Seed inputs for a fuzz target, written by the project's own writers.
// Each file fuzz/seeds/<target>.cpp registers one writer under the name of
// fuzz/targets/<target>.cpp; the seed tool writes every set into a corpus.
namespace fuzz {

using Seeds = std::vector<std::vector<uint8_t>>;
using SeedWriter = Seeds (*)();

bool registerSeeds(const char* target, SeedWriter writer);

} // namespace fuzz

#define FUZZ_SEEDS(target)                                                         \
    static fuzz::Seeds fuzzSeeds_##target();                                       \
    [[maybe_unused]] static const bool fuzzSeedsRegistered_##target =              \
        fuzz::registerSeeds(#target, fuzzSeeds_##target);                          \
    static fuzz::Seeds fuzzSeeds_##target()
