#!/usr/bin/env bash
# The running game beside Luanti (Debian's minetest 5.6.1, run as a black
# box) on this machine, as a player sees both: Mesa's llvmpipe under Xvfb at
# 1280 × 720, both pinned to the same cores, runs alternated so both see the
# same load. For each of our render distances (10, 20, 30 and 50) the game
# runs first: a new character of seed 123 stands where the game puts it,
# the HUD and the small map on screen. The view distance in blocks the game
# reports for that scene is then Luanti's viewing_range, so both draw as
# far. Printed for both: frames a second, triangles a frame and the main
# thread's processor milliseconds a frame, with ours ÷ Luanti's.
#
#     tools/compare_luanti.sh [ROUNDS [SCALE]]
#
# ROUNDS (default 3) alternated rounds; SCALE (default 1, fractions allowed)
# times the run lengths: 30, 45, 90 and 240 s at the four distances, long
# enough for both games to make and load the land of their view on two
# loaded cores. Only the frames after the triangles drawn stopped changing
# (within 1 %) count, the first such stretch left out when there are more.
#
# Settings (environment):
#   COMPARE_CORES    the cores both run on (default 6,7)
#   COMPARE_GAME     the game executable (default build/release/dravenmoor,
#                    built when missing); its content is found beside it
#   COMPARE_SAMPLES  antiAliasingSamples for ours (default: the game's own)
#   COMPARE_VIEWS    Luanti's view in blocks at each distance, for a build
#                    of the game too old to report it ("114 295 491 872")
#   COMPARE_DISTANCES  the render distances (default "10 20 30 50")
#
# Ours: the game's developer timing lines (DRAVENMOOR_REPORT_ACTIONS=1):
# each hundred frames' milliseconds, the triangles asked of the device a
# frame, the main thread's processor time and the view distance. Luanti's:
# its profiler, printed to its log every 5 s (frames a second are the
# frames of a print divided by 5, triangles half its "vertices drawn": every
# face it draws is a quad), and its main thread's processor time from
# /proc over the last third of the run, divided by the frames drawn then.
# Luanti loads its land from its saved world, kept in out/luanti and first
# generated out to the largest view. A picture of each scene is left in
# out/luanti: ours_<distance>.png and luanti_<blocks>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
scale=${2:-1}
cores=${COMPARE_CORES:-6,7}
game=${COMPARE_GAME:-build/release/dravenmoor}
read -r -a distances <<< "${COMPARE_DISTANCES:-10 20 30 50}"
read -r -a fixedViews <<< "${COMPARE_VIEWS:-}"
work=out/luanti

for need in /usr/games/minetest xvfb-run python3 taskset; do
  command -v "$need" >/dev/null || { echo "compare_luanti: $need is missing (apt-get install minetest minetest-data xvfb x11-apps netpbm)"; exit 1; }
done
if [ ! -x "$game" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF
  cmake --build build/release -j 3 --target dravenmoor
fi
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
mkdir -p "$work/world"
work=$(cd "$work" && pwd)

seconds_for()
{
  local base
  case $1 in 10) base=30 ;; 20) base=45 ;; 30) base=90 ;; *) base=240 ;; esac
  python3 -c "print(max(10, round($base * $scale)))"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Runs "$@" on the measuring cores under a fresh 1280 × 720 Xvfb for $secs
# seconds, then screenshots the screen into $shot and ends the program; the
# main thread's processor ticks at two thirds of the run and at its end are
# left in $ticks ("ticks_then ticks_end seconds_between").
run_on_screen()
{
  local secs=$1 shot=$2 ticks=$3 log=$4
  shift 4
  taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    secs=$1 shot=$2 ticks=$3 log=$4
    shift 4
    "$@" > "$log" 2>&1 &
    program=$!
    stat_ticks() { awk "{ print \$14 + \$15 }" "/proc/$program/task/$program/stat" 2>/dev/null || echo 0; }
    third=$(( secs / 3 ))
    sleep $(( secs - third ))
    first=$(stat_ticks)
    sleep "$third"
    echo "$first $(stat_ticks) $third" > "$ticks"
    if command -v xwd >/dev/null && command -v pnmtopng >/dev/null; then
      xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$shot" || true
    fi
    kill "$program"
    wait "$program" || true' _ "$secs" "$shot" "$ticks" "$log" "$@"
}

# Ours at render distance $1: prints "fps triangles main_ms view_blocks".
ours_run()
{
  local distance=$1 folder="$work/ours_$1"
  rm -rf "$folder"
  mkdir -p "$folder"
  {
    printf 'fullscreen 1\nvsync 0\nminTimeStep 0\nrenderDistance %s\n' "$distance"
    [ -n "${COMPARE_SAMPLES:-}" ] && printf 'antiAliasingSamples %s\n' "$COMPARE_SAMPLES"
  } > "$folder/options.cfg"
  (cd "$folder" && run_on_screen "$(seconds_for "$distance")" "$work/ours_$distance.png" "$folder/ticks" \
    "$folder/stdout.txt" env SDL_AUDIODRIVER=dummy DRAVENMOOR_NO_MESSAGE_BOX=1 DRAVENMOOR_REPORT_ACTIONS=1 \
    DRAVENMOOR_START_WORLD=123 "$game")
  python3 - "$folder/stdout.txt" <<'EOF'
import sys
lines = {}
for line in open(sys.argv[1], errors="replace"):
    parts = line.split()
    if len(parts) == 3 and parts[0] == "timing":
        lines.setdefault(parts[1], []).append(float(parts[2]))
hundreds = lines.get("hundred-frames", [])
n = len(hundreds)
def column(name):
    values = lines.get(name, [])
    return values[:n] + [0.0] * (n - len(values))
triangles, cpu, views = column("frame-triangles"), column("hundred-frames-main-cpu"), column("view-distance")
# The last stretch whose triangles stayed within 1 % of the last hundred's:
# loading adds triangles, and the small map's picture, once kept, takes its
# own out again.
first = n - 1
while first > 0 and abs(triangles[first - 1] - triangles[-1]) <= 0.01 * triangles[-1]:
    first -= 1
kept = list(range(max(first, 0), n))
kept = kept[1:] if len(kept) > 1 else kept
if not kept:
    print("- - - -")
    sys.exit()
ms = sum(hundreds[i] for i in kept)
frames = 100 * len(kept)
view = views[kept[-1]] if views[kept[-1]] else 0
print(f"{1000.0 * frames / ms:.1f} {sum(triangles[i] for i in kept) / len(kept):.0f} "
      f"{sum(cpu[i] for i in kept) / frames:.2f} {view:.0f}")
EOF
}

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

luanti_run()
{
  local view=$1 secs=$2
  luanti_config "$view"
  run_on_screen "$secs" "$work/luanti_$view.png" "$work/ticks_$view" "$work/log_$view.txt" \
    /usr/games/minetest --config "$work/minetest.conf" --go --world "$work/world" --name bench \
    --password "" --logfile "" --info
}

# "fps triangles main_ms" from a Luanti log (the profiler prints once the
# blocks it holds stopped growing, within 1 %) and its processor ticks.
luanti_figures()
{
  python3 - "$1" "$2" "$(getconf CLK_TCK)" <<'EOF'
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
frame = "Game::updateFrame(): update frame [ms]"
prints = [p for p in prints if frame in p]
def value(p, key):
    return p.get(key, (0, 0.0))[1]
most = max((value(p, "MapBlocks loaded [#]") for p in prints), default=0.0)
kept = [p for p in prints if value(p, "MapBlocks loaded [#]") >= 0.99 * most]
kept = kept[1:] if len(kept) > 1 else kept
if not kept:
    print("- - -")
    sys.exit()
def mean(f):
    return sum(f(p) for p in kept) / len(kept)
fps = mean(lambda p: p[frame][0] / 5.0)
vertices = mean(lambda p: value(p, "renderMap(SOLID): vertices drawn [#]")
                + value(p, "renderMap(TRANSPARENT): vertices drawn [#]"))
first, last, secs = (float(v) for v in open(sys.argv[2]).read().split())
# The last third's frames: the mean rate of the prints that ended in it.
late = prints[-max(1, int(secs // 5)):]
late_fps = sum(p[frame][0] for p in late) / (5.0 * len(late))
main_ms = (last - first) / float(sys.argv[3]) * 1000.0 / max(late_fps * secs, 1.0)
print(f"{fps:.1f} {vertices / 2:.0f} {main_ms:.2f}")
EOF
}

ratio()
{
  python3 -c "import sys; a, b = sys.argv[1:]; print('-' if '-' in (a, b) or float(b) == 0 else f'{float(a) / float(b):.2f}')" "$1" "$2"
}

echo "compare_luanti: $(date '+%F %H:%M'), $(lscpu | sed -n 's/^Model name: *//p'), cores $cores, load $(load)"
if [ ! -f "$work/generated_900" ]; then
  # Long enough on a loaded machine for seed 123's land round the start to
  # be generated out past the farthest view; later runs find it in the world.
  echo "generating Luanti's land out to 900 blocks (${LUANTI_GENERATE_SECONDS:-420} s)"
  luanti_run 900 "${LUANTI_GENERATE_SECONDS:-420}"
  touch "$work/generated_900"
fi
header="%-5s %-8s | %-22s | %-22s | %-17s | %s\n"
printf "$header" round "dist/view" "ours: fps tri main_ms" "Luanti: fps tri main_ms" "ratio fps/tri/ms" load
for round in $(seq "$rounds"); do
  for i in "${!distances[@]}"; do
    d=${distances[$i]}
    read -r fps tri ms view <<< "$(ours_run "$d")"
    [ "${#fixedViews[@]}" -gt "$i" ] && view=${fixedViews[$i]}
    if [ "$view" = "-" ] || [ "$view" = 0 ]; then
      printf "$header" "$round" "$d/?" "the game reported no view" "" "" "$(load)"
      continue
    fi
    luanti_run "$view" "$(seconds_for "$d")"
    read -r lfps ltri lms <<< "$(luanti_figures "$work/log_$view.txt" "$work/ticks_$view")"
    printf "$header" "$round" "$d/$view" "$fps $tri $ms" "$lfps $ltri $lms" \
      "$(ratio "$fps" "$lfps") $(ratio "$tri" "$ltri") $(ratio "$ms" "$lms")" "$(load)"
  done
done
