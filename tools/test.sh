#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_dependencies.sh
jobs=$(nproc)
# The build compiles through ccache when it is installed, links with lld, and
# compiles each folder's sources in batches (cmake/DravenmoorBuildSpeed.cmake,
# cmake/DravenmoorUnity.cmake): a clean run stays within CI's limit on two cores.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDRAVENMOOR_SANITIZE=ON -DDRAVENMOOR_BENCH=ON
cmake --build build/test -j "$jobs"
# Pixel tests draw on Mesa's software renderer, whatever GPU the machine has.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# ... on the calling thread and without the shader disk cache: Mesa's worker
# threads are still winding down when the leak checker stops the process at
# exit, and its tracer can fault on one of them and fail a passing test.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build/test -j "$jobs" --output-on-failure
