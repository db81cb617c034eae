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
# LeakSanitizer scans every thread's memory at exit; on some machines its
# tracer faults on the dynamic thread-local storage of Mesa's driver, and a
# test that passed is counted as failed with "Tracer caught signal". Only
# when every failed test's own output shows that fault are those tests run
# once more, without the leak scan that could not run (the address and
# undefined-behaviour checks stay); any other failure stands, and then
# nothing is run again.
results="$PWD/build/test/ctest_results.xml"
rm -f "$results"
if ctest --test-dir build/test -j "$jobs" --output-on-failure --output-junit "$results" \
     --test-output-size-failed 1000000 --test-output-truncation tail; then
  exit 0
fi
rerun=$(python3 tools/tracer_faults.py "$results") || exit 1
echo "Running again without the leak scan the tests where LeakSanitizer's tracer faulted at exit."
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
  ctest --test-dir build/test -R "$rerun" --output-on-failure
