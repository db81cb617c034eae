#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a given
# number of seconds, three at once:
#   tools/fuzz.sh [seconds per target, default 60] [target ...]
# One line per target (executions, coverage, corpus, result), then a summary.
# Exits non-zero when any target crashed, leaked, timed out or ran out of
# memory; the input that did it is under out/fuzz/<target>/ and belongs,
# once mended, in tests/data/fuzz/<target>/. It also fails when the targets
# that write save files left any behind in their scratch folder in shared
# memory (a target removes each input's files, and the copies the game keeps
# aside of a damaged one, before the next).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
parallel=${FUZZ_PARALLEL:-3}

bash tools/install_dependencies.sh
# Only fuzzing needs clang and libFuzzer; the ordinary build does not.
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/targets/*.cpp; do
    [ -e "$source" ] && targets+=("$(basename "$source" .cpp)")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 1; }

build=build/fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDRAVENMOOR_FUZZ=ON -DDRAVENMOOR_TESTS=OFF "${launcher[@]}" >/dev/null
build_targets=(fuzz_seeds)
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-4}" --target "${build_targets[@]}"

# Absolute, as a target may change the working folder while an input runs
# (the game target does), and its crash input is written then.
out="$PWD/out/fuzz"
mkdir -p "$out"
"$build/fuzz/fuzz_seeds" "$out/seeds" "${targets[@]}" >/dev/null

# Runs one target; its log is $out/<target>.log, its verdict line
# $out/<target>.result.
run_one() {
  local t=$1 dir="$out/$1"
  mkdir -p "$dir/corpus"
  local dirs=("$dir/corpus" "$out/seeds/$t")
  [ -d "tests/data/fuzz/$t" ] && dirs+=("$PWD/tests/data/fuzz/$t")
  local rc=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$dir/" \
      "${dirs[@]}" >"$dir.log" 2>&1 || rc=$?
  local runs cov corp verdict
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir.log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$dir.log" | tail -1 | grep -o '[0-9]*')
  corp=$(grep -o 'corp: [0-9]*/[0-9a-zA-Z]*' "$dir.log" | tail -1 | cut -d' ' -f2)
  if [ "$rc" -eq 0 ]; then
    verdict=ok
  elif grep -q 'ERROR: libFuzzer: timeout' "$dir.log"; then
    verdict=TIMEOUT
  elif grep -q 'ERROR: libFuzzer: out-of-memory\|malloc limit' "$dir.log"; then
    verdict=OOM
  elif grep -q 'LeakSanitizer' "$dir.log"; then
    verdict=LEAK
  else
    verdict=CRASH
  fi
  printf '%-28s %-8s runs %-10s cov %-6s corpus %-12s log %s\n' \
    "$t" "$verdict" "${runs:-?}" "${cov:-?}" "${corp:-?}" "$dir.log" | tee "$dir.result"
}
export -f run_one
# The save-file targets' own folders, each process's in it.
DRAVENMOOR_FUZZ_SCRATCH=$(mktemp -d /dev/shm/dravenmoor-fuzz-run.XXXXXX)
trap 'rm -rf "$DRAVENMOOR_FUZZ_SCRATCH"' EXIT
export out build seconds DRAVENMOOR_FUZZ_SCRATCH

printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {}

failed=0
for t in "${targets[@]}"; do
  grep -q '^[^ ]* *ok ' "$out/$t.result" || failed=$((failed + 1))
done
echo "fuzzed ${#targets[@]} targets for ${seconds} s each: $((${#targets[@]} - failed)) ok, $failed failed"
left=$(find "$DRAVENMOOR_FUZZ_SCRATCH" -type f | wc -l)
if [ "$left" -ne 0 ]; then
  echo "the targets left $left files in their scratch folder:"
  find "$DRAVENMOOR_FUZZ_SCRATCH" -type f | head -5
  failed=$((failed + 1))
fi
[ "$failed" -eq 0 ]
