#!/usr/bin/env bash
# Builds under ThreadSanitizer into build/tsan and runs the thread tests:
# every test whose suite name ends in "Threads" (for example
# ZoneStreamingThreads.GenerationAndUnloadingBesideTheTick), in any test
# binary. Arguments name the targets to build (default: everything).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_dependencies.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVENMOOR_TSAN=ON
if [ "$#" -gt 0 ]; then
  cmake --build build/tsan -j "$jobs" --target "$@"
else
  cmake --build build/tsan -j "$jobs"
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# A report of a race or of an inverted lock order fails the test.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Debian's oneTBB is built without ThreadSanitizer, which then cannot see the
# waits between a parallel_for and what follows it, and reports every pass of
# the smooth-surface subdivision as racing the next; those passes are checked
# instead for the same bits on one and many workers, under the other sanitizers.
ctest --test-dir build/tsan -R 'Threads$' -E '\.QuadSubdivisionThreads$' --output-on-failure --no-tests=error
