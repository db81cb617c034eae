#!/usr/bin/env bash
# Installs what is missing, builds the release programs and starts the game.
# The game plays in the working folder out/game/: its settings
# (options.cfg, controls.cfg), its start-up log (log_startup.txt) and the
# player's saves and identity (Save/) are kept there. The pictures of the
# world drawn without the game come from tools/pictures.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_dependencies.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target dravenmoor
mkdir -p out/game
cd out/game
exec ../../build/release/dravenmoor "$@"
