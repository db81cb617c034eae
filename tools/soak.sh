#!/usr/bin/env bash
# Ten minutes of scripted play under AddressSanitizer, then the save read
# back. The game (the sanitized test build, build/test) runs on a private X
# server in out/soak/: a new character of a world with a camp within a walk
# walks to the camp, fights there, is revived if it fell (back by the
# start), walks a little, goes back to the start menu through the system
# menu (which saves) and continues, over and over; the position before the
# save and after "Continue" is written down each round. When the time is up
# the harness waits for the next moment the character stands still, then
# asks the game to close as a window would be; it is started again and
# "Continue" must bring the character back to that column with the same
# things. A summary follows: both exit codes, the rounds, the leaks, the
# positions.
#   SOAK_SECONDS=600   how long the play lasts (the last round step may
#                      take it a little past)
#   SOAK_SEED=780      the world; its start must have a camp within the
#                      walk-to reach (tools/start_survey finds them)
#   SOAK_RENDER_DISTANCE=10  the options' view distance (percent)
#   SOAK_BUILD=0       use build/test as it is, without building
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${SOAK_SECONDS:-600}
seed=${SOAK_SEED:-780}
if [ "${SOAK_BUILD:-1}" != 0 ]; then
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVENMOOR_SANITIZE=ON >/dev/null &&
    cmake --build build/test -j "${JOBS:-2}" --target dravenmoor || exit 1
fi
game=$PWD/build/test/dravenmoor
folder=$PWD/out/soak
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
# A near view (10 of 100 keeps the fewest zones round the player that the
# game allows): under the sanitizers on the software rasterizer a frame of
# the usual view (1.2 million triangles) took half a second, and a walk to
# the camp most of the ten minutes.
printf 'fullscreen 0\nresolutionX 1280\nresolutionY 720\nrenderDistance %s\nantiAliasingSamples 1\nvsync 0\n' "${SOAK_RENDER_DISTANCE:-10}" >options.cfg

# The game makes the character and its world itself (DRAVENMOOR_START_WORLD);
# the script is the round, played again from its top. In world 780 the camp
# lies 425 blocks south of the start, over hills (the village, 171 north, is
# left out: with it a round took four to six minutes under the sanitizers,
# too long for two in ten). The walk ends 48 blocks short of the camp's
# middle, which it seldom reaches (it spent its whole limit 30 to 50 short),
# and the fight walks on to the nearest creature. The camp's creatures
# (several of 450-850 health) mostly beat a new character; E then revives it
# at a respawn point, and does nothing with nothing at hand. A short walk
# after it saves a place of no account. Every "report position" follows a
# few still frames and is followed by more, so that a close asked for right
# after one finds the character where it was reported; "report coins" marks
# a round's end.
cat >play.txt <<'SCRIPT'
walk-to camp within 48 limit 1200
fight limit 200
press E
wait 20
wait-world
walk-by 24 0 limit 300
wait 5
report position
report inventory
wait 40
press O
wait 2
click-text Start Menu
click-text Continue
wait-world
wait 5
report position
report inventory
report coins
wait 40
repeat
SCRIPT

cat >back.txt <<'SCRIPT'
wait-text Continue
click-text Continue
wait-world
report position
report inventory
quit
SCRIPT

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export SDL_AUDIODRIVER=dummy DRAVENMOOR_NO_MESSAGE_BOX=1
# A sanitizer's own exit (a leak report at the end) is told apart from the
# game's: 23, where the game's own failures exit 1.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=23 UBSAN_OPTIONS=print_stacktrace=1
# D-Bus keeps a read buffer of the connection SDL opens at its start and
# never frees it; the block is not the game's and is left out of the count.
printf 'leak:libdbus-1.so\n' >leaks.supp
export LSAN_OPTIONS="suppressions=$folder/leaks.supp:print_suppressions=0"
# Mesa's software driver keeps its JIT code heap in a static of its own to
# the end. The driver is unloaded when the display closes, before the leak
# check, which then finds the heap's two blocks (56 bytes each, pointing at
# each other) with nothing left pointing at them, in no module it can name
# or, by the unmapped address, in whichever library sits next to it (it has
# said libubsan). Loaded with the game's own libraries the driver stays
# mapped to the end, and the heap is reachable, as it is.
driver=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/dri/swrast_dri.so
asan=$(ldd "$game" | awk '/libasan/ { print $3 }')
preload=()
# The sanitizer's runtime must come first among the loaded libraries.
[ -f "$driver" ] && [ -n "$asan" ] && preload=(env "LD_PRELOAD=$asan:$driver")

# SDL turns the terminate signal into the window's close: the game shuts
# down as if the player had closed it (which saves), and the leak check
# runs at its end.
DRAVENMOOR_START_WORLD=$seed DRAVENMOOR_SCRIPT=play.txt DRAVENMOOR_REPORT_ACTIONS=1 \
  xvfb-run -a -s "-screen 0 1280x720x24" "${preload[@]}" "$game" >play.out 2>play.err &
runner=$!
stills() { grep -c '^report position ' play.out; }
ends() { grep -c '^report coins ' play.out; }
# When each round ended, in seconds of play.
: >rounds.txt
waited=0
while [ "$waited" -lt "$seconds" ] && kill -0 "$runner" 2>/dev/null; do
  sleep 5
  waited=$((waited + 5))
  [ "$(ends)" -gt "$(wc -l <rounds.txt)" ] && echo "$waited" >>rounds.txt
done
# Only the game this run started: the child of its own xvfb-run.
game_pid=$(pgrep -P "$runner" -x dravenmoor || true)
hung=0
if [ -n "$game_pid" ]; then
  # The close waits for the character to stand still (at most five more
  # minutes), so that the save has a known place to be compared with.
  seen=$(stills)
  for _ in $(seq 300); do
    [ "$(stills)" != "$seen" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 1
  done
  kill -TERM "$game_pid" 2>/dev/null
  # A game that has not closed three minutes later hangs.
  for _ in $(seq 180); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 1
  done
  kill -0 "$game_pid" 2>/dev/null && { hung=1; kill -KILL "$game_pid"; }
fi
wait "$runner"
play_code=$?

DRAVENMOOR_SCRIPT=back.txt xvfb-run -a -s "-screen 0 1280x720x24" \
  timeout -k 30 600 "${preload[@]}" "$game" >back.out 2>back.err
back_code=$?

# A leak counts when its allocation passes through the game's own code; one
# made wholly inside the system's libraries is listed apart and, alone,
# fails nothing. Other sanitizer errors always count.
leaks_of() { awk -v root="$root" 'BEGIN { RS = ""; n = 0 } /(Direct|Indirect) leak/ && index($0, root "/") { n++ } END { print n }' "$1"; }
others_of() { grep -c 'ERROR: AddressSanitizer\|runtime error' "$1"; }
all_leaks_of() { grep -c 'Direct leak\|Indirect leak' "$1"; }
# An exit of 0, or the sanitizer's after leak reports only, none the game's.
clean() { # exit code, error file
  [ "$(others_of "$2")" = 0 ] && [ "$(leaks_of "$2")" = 0 ] &&
    { [ "$1" = 0 ] || { [ "$1" = 23 ] && [ "$(all_leaks_of "$2")" != 0 ]; }; }
}
# Two places agree when they are the same block column, the height within
# a block (a character standing on a step's edge may settle up or down).
same_place() { # "x y z" "x y z"
  [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN {
    split(a, p, " "); split(b, q, " "); dz = p[3] - q[3]
    exit !(p[1] == q[1] && p[2] == q[2] && dz <= 1 && dz >= -1) }'
}

# Each round: the still position before the system menu's save, and the
# one after "Continue".
rounds=0 reloads_bad=0
while read -r before after; do
  rounds=$((rounds + 1))
  before=${before//_/ } after=${after//_/ }
  same_place "$before" "$after" || {
    reloads_bad=$((reloads_bad + 1))
    echo "  round $rounds: before the save $before, after Continue $after"
  }
done < <(awk '/^report position / { p2 = p1; p1 = $3 "_" $4 "_" $5 } /^report coins / { print p2, p1 }' play.out)
last=$(grep '^position ' play.out | tail -1 | cut -d' ' -f2-)
last_still=$(grep '^report position ' play.out | tail -1 | cut -d' ' -f3-)
last_inventory=$(grep '^report inventory ' play.out | tail -1 | cut -d' ' -f3-)
restored=$(grep '^report position ' back.out | tail -1 | cut -d' ' -f3-)
restored_inventory=$(grep '^report inventory ' back.out | tail -1 | cut -d' ' -f3-)
echo "soak: ${seconds} s of play of world $seed in $folder"
echo "  play: exit $play_code$([ "$hung" = 1 ] && echo ' (hung at the close, killed)'), $rounds full rounds ($reloads_bad not back in place after Continue)," \
     "$(grep -c 'script line' play.out) steps given up, $(grep -c '^report fight won' play.out) fights won;" \
     "rounds ended after $(paste -sd' ' rounds.txt | sed 's/ /, /g') s"
echo "  play: $(leaks_of play.err) leaks in the game's code, $(all_leaks_of play.err) leak reports in all," \
     "$(others_of play.err) other sanitizer errors"
echo "  back: exit $back_code; $(leaks_of back.err) leaks in the game's code, $(all_leaks_of back.err) in all," \
     "$(others_of back.err) other sanitizer errors"
echo "  last position played: ${last:-none} (standing still: ${last_still:-none})"
echo "  position restored:    ${restored:-none}"
echo "  inventory: last played ${last_inventory:-none}; restored ${restored_inventory:-none}"
if [ "$hung" = 0 ] && clean "$play_code" play.err && clean "$back_code" back.err && [ "$rounds" -ge 2 ] && [ "$reloads_bad" = 0 ] &&
   same_place "$last" "$restored" && [ -n "$restored_inventory" ] &&
   [ "$last_inventory" = "$restored_inventory" ]; then
  echo "soak: passed"
else
  echo "soak: FAILED (see $folder/*.out and *.err)"
  exit 1
fi
