#!/usr/bin/env bash
# Plays the game from a script (tools/screens/screens.play) on a private X
# server, as a new player would, and keeps a picture of each of its screens:
# the start menu, character creation, the HUD, the menu bar, the inventory,
# crafting, the map, options, controls, multiplayer, a talk in a village and
# the world list with the world's model. It plays once for each screen size,
# 1920 × 1080 and 1280 × 720 (SCREEN_SIZES, e.g. SCREEN_SIZES=1280x720),
# into out/screens/<size>/, and lays each size's pictures side by side in
# out/screens/contact_sheet_<size>.png. The game plays in
# out/screens/<size>/game/, its output in stdout.txt there.
#
#     tools/screens.sh [--docs]
#
# --docs copies the sheets into docs/: screens_contact_sheet.png (1920 ×
# 1080) and screens_contact_sheet_1280x720.png. BUILD=build/test plays an
# existing build's game instead of making the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=0
[ "${1:-}" = "--docs" ] && docs=1
build="${BUILD:-build/release}"
if [ -z "${BUILD:-}" ]; then
  bash tools/install_dependencies.sh
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF
  cmake --build build/release -j "${JOBS:-$(nproc)}" --target dravenmoor screen_sheet
fi
read -r -a sizes <<< "${SCREEN_SIZES:-1920x1080 1280x720}"
game="$PWD/$build/dravenmoor"
rm -rf out/screens
for size in "${sizes[@]}"; do
  width=${size%x*}
  height=${size#*x}
  out="$PWD/out/screens/$size"
  mkdir -p "$out/game"
  # Each {expression} of W and H becomes its whole number for this size.
  python3 - "$width" "$height" "$out" tools/screens/screens.play > "$out/game/script.txt" <<'EOF'
import re, sys
width, height, out, play = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
def value(match):
    return str(int(eval(match.group(1), {"__builtins__": {}}, {"W": width, "H": height})))
for line in open(play):
    line = line.replace("@OUT@", out)
    if not line.startswith("#"):
        line = re.sub(r"\{([-+*/ WH0-9]+)\}", value, line)
    sys.stdout.write(line)
EOF
  printf 'fullscreen 0\nantiAliasingSamples 1\nvsync 0\nrenderDistance 10\n' > "$out/game/options.cfg"
  (
    cd "$out/game"
    LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}" SDL_AUDIODRIVER=dummy DRAVENMOOR_NO_MESSAGE_BOX=1 ASAN_OPTIONS=detect_leaks=0 \
      DRAVENMOOR_SCRIPT=script.txt xvfb-run -a -s "-screen 0 ${width}x${height}x24" "$game" > stdout.txt 2> stderr.txt
  )
  echo "$size:"
  grep '^report \|^script line' "$out/game/stdout.txt" || true
  # Cells of about 480 pixels across at every size.
  "$build/tools/screen_sheet" --shrink $(( (width + 479) / 480 )) --out "out/screens/contact_sheet_$size.png" "$out"/[0-9]*.png
  if [ "$docs" = 1 ]; then
    if [ "$size" = 1920x1080 ]; then
      cp "out/screens/contact_sheet_$size.png" docs/screens_contact_sheet.png
    else
      cp "out/screens/contact_sheet_$size.png" "docs/screens_contact_sheet_$size.png"
    fi
  fi
done
