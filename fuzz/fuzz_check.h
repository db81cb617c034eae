#pragma once

#include <cstdio>
#include <cstdlib>

// A promise of the code under test, checked on every fuzz input. A broken
// promise aborts so that libFuzzer, and the regression replay, report it.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: promise broken: %s\n", __FILE__, __LINE__, \
                         #condition);                                                \
            std::abort();                                                            \
        }                                                                            \
    } while (false)
