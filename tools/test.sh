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
# then are the failed tests run once more, without the leak scan that could
# not run (the address and undefined-behaviour checks stay); any other
# failure stands.
log=build/test/ctest_output.log
if ctest --test-dir build/test -j "$jobs" --output-on-failure 2>&1 | tee "$log"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
  exit 0
fi
if grep -q "Tracer caught signal" "$log"; then
  echo "Running the failed tests again without the leak scan: LeakSanitizer's tracer faulted at exit."
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
    ctest --test-dir build/test --rerun-failed --output-on-failure
else
  exit 1
fi
