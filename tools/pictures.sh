#!/usr/bin/env bash
# Installs what is missing, builds the release programs and draws the world
# without the game: the world view (out/world_view.png), a village's life as
# two short sequences of pictures, by day (out/village_day_000.png …) and by
# night (out/village_night_*.png), the world map as the game draws it
# (out/world_map.png), and the landscape map's PNG layers in out/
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
  # machine has no GPU, beside the maps. The village is the place of region
  # (3, 1) of seed 123, seen from 22 blocks off its nearest armed creature:
  # its world runs five seconds (its people come alive, walk and go about
  # their business) before eight pictures 40 ms apart.
  export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"
  view=build/release/tools/world_view
  village=(--place 3,1 --near-creature 22 --yaw 120 --pitch -40 --seconds 5 --frames 8 --size 640x360)
  if "$view" --out out/world_view.png; then
    "$view" "${village[@]}" --hour 12 --out out/village_day.png
    "$view" "${village[@]}" --hour 22 --out out/village_night.png
    "$view" --map 3 --yaw 90 --pitch -60 --out out/world_map.png
  else
    echo "world_view: no picture (no OpenGL 4.5 context); the maps follow"
  fi
fi
exec build/release/tools/landscape_map "$@"
