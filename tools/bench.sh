#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or those matching $1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_dependencies.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF \
      -DDRAVENMOOR_BENCH=ON
cmake --build build/bench -j "$(nproc)"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_filter="${1:-.}"
done
