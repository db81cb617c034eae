#!/usr/bin/env bash
# Our frame beside Luanti's (Debian's minetest 5.6.1, run as a black box) on
# this machine: Mesa's llvmpipe, 1280 × 720, the same view distance in
# blocks, runs alternated so both see the same load. For each of our render
# distances 10, 20, 30 and 50 (Luanti's viewing_range 80, 220, 364 and 777
# blocks) it prints both games' frames a second and triangles a frame.
#
#     tools/compare_luanti.sh [ROUNDS [SCALE]]
#
# Ours is BM_VillageFrame (seed 123's village at eye level, what the ground
# hides left out) from the Release benchmarks in build/release. Luanti's is
# its own profiler, printed to its log every 5 s while it stands where a new
# world of seed 123 puts the player (eye level, looking north over open
# land): frames a second are the frames of a 5-s print divided by 5, and
# triangles half its "vertices drawn" (every face and plant it draws is a quad:
# four vertices, two triangles). Luanti loads the land of its view from its
# saved world while it draws, so a run lasts 30, 45, 90 and 240 seconds at
# the four views (times SCALE, default 1) and only the prints after the
# land it holds stopped growing count. The world is kept in out/luanti and
# first generated out to the largest view. A picture of each of Luanti's
# views is left in out/luanti/view_<blocks>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-2}
scale=${2:-1}
distances=(10 20 30 50)
views=(80 220 364 777)
seconds=(30 45 90 240)
work=out/luanti
bench=build/release/bench/bench_world_view_bench

for need in /usr/games/minetest xvfb-run python3; do
  command -v "$need" >/dev/null || { echo "compare_luanti: $need is missing (apt-get install minetest minetest-data xvfb)"; exit 1; }
done
if [ ! -x "$bench" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF -DDRAVENMOOR_BENCH=ON
  cmake --build build/release -j 3 --target bench_world_view_bench
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
mkdir -p "$work/world"
work=$(cd "$work" && pwd)

# Luanti's settings: the window, no frame cap, its profiler in the log, and
# land sent and generated out to the view so it draws all it would.
luanti_config()
{
  local view=$1 blocks=$(( ($1 + 15) / 16 + 1 ))
  cat > "$work/minetest.conf" <<EOF
screen_w = 1280
screen_h = 720
fullscreen = false
vsync = false
fps_max = 1000
fps_max_unfocused = 1000
pause_on_lost_focus = false
enable_sound = false
show_debug = true
time_speed = 0
fixed_map_seed = 123
viewing_range = $view
max_block_send_distance = $blocks
max_block_generate_distance = $blocks
client_mapblock_limit = -1
profiler_print_interval = 5
EOF
  [ -f "$work/world/world.mt" ] || printf '%s\n' 'gameid = minetest' 'backend = sqlite3' \
    'player_backend = sqlite3' 'auth_backend = sqlite3' 'creative_mode = true' \
    'enable_damage = false' > "$work/world/world.mt"
}

# Runs Luanti for $2 seconds at view $1 with its log in $work/log_$1.txt,
# leaving a picture of the screen at the end when xwd and netpbm are there.
luanti_run()
{
  local view=$1 secs=$2
  luanti_config "$view"
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    /usr/games/minetest --config "$1/minetest.conf" --go --world "$1/world" --name bench \
      --password "" --logfile "" --info > "$1/log_$2.txt" 2>&1 &
    game=$!
    sleep "$3"
    if command -v xwd >/dev/null && command -v pnmtopng >/dev/null; then
      xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$1/view_$2.png" || true
    fi
    kill "$game"
    wait "$game" || true' _ "$work" "$view" "$secs"
}

# "fps triangles draws" from the profiler prints of a Luanti log once the
# blocks it holds stopped growing (within 1 %).
luanti_figures()
{
  python3 - "$1" <<'EOF'
import re, sys
prints, current = [], None
for line in open(sys.argv[1], errors="replace"):
    if line.rstrip().endswith("Profiler:"):
        current = {}
        prints.append(current)
        continue
    m = re.search(r"\]:\s+(.+?)\s+[. ]*\s(\d+)x\s+([-\d.e+]+)\s*$", line)
    if m and current is not None:
        current[m.group(1).rstrip(" .")] = (int(m.group(2)), float(m.group(3)))
prints = [p for p in prints if "Game::updateFrame(): update frame [ms]" in p]
def loaded(p):
    return p.get("MapBlocks loaded [#]", (0, 0.0))[1]
most = max((loaded(p) for p in prints), default=0.0)
kept = [p for p in prints if loaded(p) >= 0.99 * most][1:]
if not kept:
    print("- - -")
    sys.exit()
def mean(f):
    return sum(f(p) for p in kept) / len(kept)
def value(p, key):
    return p.get(key, (0, 0.0))[1]
fps = mean(lambda p: p["Game::updateFrame(): update frame [ms]"][0] / 5.0)
vertices = mean(lambda p: value(p, "renderMap(SOLID): vertices drawn [#]")
                + value(p, "renderMap(TRANSPARENT): vertices drawn [#]"))
draws = mean(lambda p: value(p, "renderMap(SOLID): drawcalls [#]")
             + value(p, "renderMap(TRANSPARENT): drawcalls [#]"))
print(f"{fps:.1f} {vertices / 2:.0f} {draws:.0f}")
EOF
}

# "fps triangles draws" of our village frame at eye level, culled.
ours_figures()
{
  local out="$work/ours_$1.json"
  # Twice: the first run's first frame still uploads the whole view.
  "$bench" --benchmark_filter="BM_VillageFrame/1/0/$1/" --benchmark_repetitions=2 \
    --benchmark_out="$out" --benchmark_out_format=json > "$work/ours_$1.txt" 2>&1
  python3 - "$out" <<'EOF'
import json, sys
b = [r for r in json.load(open(sys.argv[1]))["benchmarks"] if r["run_type"] == "iteration"][-1]
print(f"{b['fps']:.1f} {b['triangles']:.0f} {b['draws']:.0f}")
EOF
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ ! -f "$work/generated_777" ]; then
  # Long enough on a loaded machine for seed 123's land round the start to
  # be generated out to 777 blocks; later runs find it in the world.
  echo "generating Luanti's land out to 777 blocks (${LUANTI_GENERATE_SECONDS:-420} s)"
  luanti_run 777 "${LUANTI_GENERATE_SECONDS:-420}"
  touch "$work/generated_777"
fi
printf '%-6s %-6s | %-24s | %-24s | %s\n' round view "ours: fps triangles draws" \
  "Luanti: fps triangles draws" load
for round in $(seq "$rounds"); do
  for i in "${!distances[@]}"; do
    d=${distances[$i]} v=${views[$i]}
    luanti_run "$v" "$(( ${seconds[$i]} * scale ))"
    theirs=$(luanti_figures "$work/log_$v.txt")
    ours=$(ours_figures "$d")
    printf '%-6s %-6s | %-24s | %-24s | %s\n' "$round" "$d/$v" "$ours" "$theirs" \
      "$(cut -d' ' -f1 /proc/loadavg)"
  done
done
