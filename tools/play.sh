#!/usr/bin/env bash
# Installs what is missing, builds the release programs and runs the main one.
# Until the game's executable exists, the main programs draw the world: the
# world view (out/world_view.png) and the landscape map's PNG layers in out/
# (arguments go to the landscape map alone).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_dependencies.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF
cmake --build build/release -j "$(nproc)"
mkdir -p out
if [ $# -eq 0 ]; then
  set -- --out out
  # The world itself, drawn offscreen on Mesa's software renderer when the
  # machine has no GPU, beside the maps.
  LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}" build/release/tools/world_view --out out/world_view.png ||
    echo "world_view: no picture (no OpenGL 4.5 context); the maps follow"
fi
exec build/release/tools/landscape_map "$@"
