#!/usr/bin/env bash
# Where the game's memory goes after some minutes of play. Builds the
# Release game into build/release, starts it under Xvfb with the resident
# memory benchmark's walk (a new character of seed 5 going right and back,
# jumping), writes its resident memory every 10 s, and at the end lists its
# biggest mappings. With HEAPTRACK=1 it runs under heaptrack, is killed at
# the end (so what it still holds counts as "leaked") and the live heap is
# summed by the deepest function of our own on each allocation's stack.
#
#     tools/memory_profile.sh 200            # seconds of play after the first frame
#     HEAPTRACK=1 tools/memory_profile.sh 200
#     OPTIONS=$'renderDistance 20\n' tools/memory_profile.sh 120
#
# heaptrack slows the game several times over: its figures are for finding
# the holders, the benchmark's for the figure itself.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-200}
out=${OUT:-/tmp/dravenmoor_memory_profile}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF >/dev/null
cmake --build build/release -j "${JOBS:-3}" --target dravenmoor
game=$PWD/build/release/dravenmoor
rm -rf "$out"
mkdir -p "$out"
printf 'fullscreen 1\nvsync 0\nminTimeStep 0\n%s' "${OPTIONS:-}" >"$out/options.cfg"
keys="2+D"
for ((f = 90; f < seconds * 120; f += 90)); do keys+=",$f+Space,$((f + 3))-Space"; done
turn=0
for ((f = 150; f < seconds * 120; f += 150)); do
  if ((turn % 2)); then keys+=",$f-S,$f+D"; else keys+=",$f-D,$f+S"; fi
  turn=$((turn + 1))
done
wrapper=()
[ "${HEAPTRACK:-0}" = 1 ] && wrapper=(heaptrack -o "$out/heap")

run() {
  cd "$out"
  env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy DRAVENMOOR_NO_MESSAGE_BOX=1 \
    DRAVENMOOR_REPORT_ACTIONS=1 DRAVENMOOR_START_WORLD=5 DRAVENMOOR_INJECT_KEYS="$keys" \
    "${wrapper[@]}" "$game" >stdout.txt 2>stderr.txt &
  local pid=
  for _ in $(seq 1 200); do
    pid=$(pgrep -n -x dravenmoor -P "$!" || true)
    [ -z "$pid" ] && [ "$(cat /proc/$!/comm 2>/dev/null)" = dravenmoor ] && pid=$!
    [ -n "$pid" ] && break
    sleep 0.1
  done
  until grep -q '^timing world-drawn' stdout.txt 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || { echo "the game ended before its first frame"; return 1; }
    sleep 1
  done
  local start=$SECONDS
  echo "first frame: $(grep VmRSS /proc/$pid/status)"
  while ((SECONDS - start < seconds)); do
    sleep 10
    kill -0 "$pid" 2>/dev/null || { echo "the game ended"; return 1; }
    echo "$((SECONDS - start)) s: $(grep VmRSS /proc/$pid/status)"
  done
  # Biggest mappings by resident size: the heap, the anonymous maps (thread
  # arenas, large blocks) and the libraries.
  awk '/^[0-9a-f]+-[0-9a-f]+ /{name = ($6 == "" ? "[anonymous]" : $6)} /^Rss:/{rss[name] += $2}
       END{for (n in rss) if (rss[n] > 4096) printf "%8d MB  %s\n", rss[n] / 1024, n}' /proc/$pid/smaps | sort -rn
  kill -KILL "$pid"
  { wait; } 2>/dev/null || true
}
xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$(declare -f run); $(declare -p keys wrapper out game seconds); run"

if [ "${HEAPTRACK:-0}" = 1 ]; then
  heaptrack_print -f "$out"/heap*.zst --print-peaks 0 --print-allocators 0 --print-temporary 0 --print-leaks 0 \
    --flamegraph-cost-type leaked -F "$out/live_stacks.txt" >/dev/null
  python3 - "$out/live_stacks.txt" <<'PY'
import collections, re, sys
held = collections.Counter()
for line in open(sys.argv[1]):
    stack, _, count = line.rstrip().rpartition(' ')
    ours = [f for f in stack.split(';') if re.match(r'(zarn|gfx|quoral|platform)::', f)]
    held[(ours[-1] if ours else stack.split(';')[-1])[:160]] += int(count)
print(f"live heap: {sum(held.values()) / 2**20:.0f} MB")
for where, size in held.most_common(25):
    print(f"{size / 2**20:8.1f} MB  {where}")
PY
fi
