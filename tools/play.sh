#!/usr/bin/env bash
# Installs what is missing, builds the release programs and runs the main one.
# Until the game's executable exists, the main program is the landscape map:
# it writes PNG pictures of the world into out/ (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_dependencies.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF
cmake --build build/release -j "$(nproc)"
mkdir -p out
if [ $# -eq 0 ]; then
  set -- --out out
fi
exec build/release/tools/landscape_map "$@"
