#!/usr/bin/env bash
# Plays the game from a script (tools/screens/screens.play) on a private X
# server, as a new player would, and keeps a picture of each of its screens
# in out/screens/: the start menu, character creation, the HUD, the menu bar,
# the inventory, crafting, the map, options, controls, multiplayer, a talk
# in a village and the world list with the world's model. Then lays them
# side by side in out/screens/contact_sheet.png. The game plays in
# out/screens/game/, its output in stdout.txt there. BUILD=build/test
# plays an existing build's game instead of making the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build/release}"
if [ -z "${BUILD:-}" ]; then
  bash tools/install_dependencies.sh
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF
  cmake --build build/release -j "${JOBS:-$(nproc)}" --target dravenmoor screen_sheet
fi
out="$PWD/out/screens"
rm -rf "$out"
mkdir -p "$out/game"
sed "s|@OUT@|$out|g" tools/screens/screens.play > "$out/game/script.txt"
printf 'fullscreen 0\nantiAliasingSamples 1\nvsync 0\nrenderDistance 10\n' > "$out/game/options.cfg"
game="$PWD/$build/dravenmoor"
(
  cd "$out/game"
  LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}" SDL_AUDIODRIVER=dummy DRAVENMOOR_NO_MESSAGE_BOX=1 ASAN_OPTIONS=detect_leaks=0 \
    DRAVENMOOR_SCRIPT=script.txt xvfb-run -a -s "-screen 0 1920x1080x24" "$game" > stdout.txt 2> stderr.txt
)
grep '^report \|^script line' "$out/game/stdout.txt" || true
"$build/tools/screen_sheet" --out "$out/contact_sheet.png" "$out"/[0-9]*.png
