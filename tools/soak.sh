#!/usr/bin/env bash
# Ten minutes of scripted play under AddressSanitizer, then the save read
# back. The game (the sanitized test build, build/test) runs on a private X
# server in out/soak/: a new character walks to the nearest village and on
# to the nearest camp, fights there, walks a square 256 blocks on a side
# across the lands round it, fights what comes near, goes back to the start
# menu through the system menu (which saves) and continues, over and over.
# When the time is up it is asked to close as a window would be; then it is
# started again and "Continue" must bring the character back where it last
# stood. A summary follows: both exit codes, the leaks reported, the
# positions.
#   SOAK_SECONDS=600   how long the play lasts
#   SOAK_BUILD=0       use build/test as it is, without building
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${SOAK_SECONDS:-600}
if [ "${SOAK_BUILD:-1}" != 0 ]; then
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVENMOOR_SANITIZE=ON >/dev/null &&
    cmake --build build/test -j "${JOBS:-2}" --target dravenmoor || exit 1
fi
game=$PWD/build/test/dravenmoor
folder=$PWD/out/soak
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
printf 'fullscreen 0\nantiAliasingSamples 1\nvsync 0\n' >options.cfg

# The game makes the character and its world itself (DRAVENMOOR_START_WORLD);
# the script is the round, played again from its top.
cat >play.txt <<'SCRIPT'
walk-to village limit 1500
walk-to camp limit 1500
fight limit 300
walk-by 256 0 limit 1500
walk-by 0 256 limit 1500
fight limit 120
walk-by -256 0 limit 1500
walk-by 0 -256 limit 1500
report position
press O
wait 2
click-text Start Menu
click-text Continue
wait-world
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
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
# The system's D-Bus library, which SDL opens, keeps a buffer it never
# frees; what it holds is not the game's, and is left out of the count.
printf 'leak:libdbus-1.so\n' >leaks.supp
export LSAN_OPTIONS="suppressions=$folder/leaks.supp:print_suppressions=0"
# SDL turns the terminate signal into the window's close: the game shuts
# down as if the player had closed it, and the leak check runs at its end.
DRAVENMOOR_START_WORLD=7 DRAVENMOOR_SCRIPT=play.txt DRAVENMOOR_REPORT_ACTIONS=1 \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$game" >play.out 2>play.err &
runner=$!
sleep "$seconds"
# Only the game this run started: the child of its own xvfb-run.
game_pid=$(pgrep -P "$runner" -x dravenmoor || true)
[ -n "$game_pid" ] && kill -TERM "$game_pid"
wait "$runner"
play_code=$?

DRAVENMOOR_SCRIPT=back.txt xvfb-run -a -s "-screen 0 1920x1080x24" "$game" >back.out 2>back.err
back_code=$?

# A leak counts when its allocation passes through the game's own code; the
# system libraries' few blocks (D-Bus and the C++ runtime, reached only
# from them) are listed apart. Other sanitizer errors always count.
leaks_of() { awk -v root="$root" 'BEGIN { RS = ""; n = 0 } /(Direct|Indirect) leak/ && index($0, root "/") { n++ } END { print n }' "$1"; }
others_of() { grep -c 'ERROR: AddressSanitizer\|runtime error' "$1"; }
all_leaks_of() { grep -c 'Direct leak\|Indirect leak' "$1"; }
clean() { # exit code, error file
  [ "$1" = 0 ] || { [ "$1" = 1 ] && [ "$(leaks_of "$2")" = 0 ] && [ "$(others_of "$2")" = 0 ]; }
}

last=$(grep '^position ' play.out | tail -1 | cut -d' ' -f2-)
restored=$(grep '^report position ' back.out | tail -1 | cut -d' ' -f3-)
rounds=$(grep -c '^report position ' play.out)
echo "soak: ${seconds} s of play in $folder"
echo "  play: exit $play_code, $rounds rounds, $(grep -c 'script line' play.out) steps given up"
echo "  play: $(leaks_of play.err) leaks in the game's code, $(all_leaks_of play.err) leak reports in all," \
     "$(others_of play.err) other sanitizer errors"
echo "  back: exit $back_code; $(leaks_of back.err) leaks in the game's code, $(all_leaks_of back.err) in all," \
     "$(others_of back.err) other sanitizer errors"
echo "  last position played: ${last:-none}"
echo "  position restored:    ${restored:-none}"
# The column must match; the height may differ by a step taken mid-jump.
if clean "$play_code" play.err && clean "$back_code" back.err && [ -n "$last" ] &&
   [ "$(echo "$last" | cut -d' ' -f1,2)" = "$(echo "$restored" | cut -d' ' -f1,2)" ]; then
  echo "soak: passed"
else
  echo "soak: FAILED (see $folder/*.out and *.err)"
  exit 1
fi
