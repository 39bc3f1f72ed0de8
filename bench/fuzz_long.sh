#!/usr/bin/env bash
# Differential runs longer than every build's: for each seed the fuzz title
# is written, translated and compiled into its test module, and every
# program runs from several start states in the emulator and the module.
#
#   bench/fuzz_long.sh [first seed] [seeds] [windows] [states per program]
#
# Defaults: seeds 2-6, all 98 main-text windows, 10 start states. Uses a
# build tree of its own (build/fuzz-long, native preset settings); the full
# report of a seed with mismatches is kept in build/fuzz-long/seed-N.txt.
# Prints one line per seed; exits with 1 when any program disagreed.
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-2}
seeds=${2:-5}
windows=${3:-98}
states=${4:-10}
build=build/fuzz-long
run=$build/tests/differential/differential_fuzz_run
failed=0

printf "%6s %8s %9s %9s %11s %11s\n" "seed" "windows" "programs" "runs" "mismatches" "build (s)"
for ((seed = first; seed < first + seeds; ++seed)); do
  start=$(date +%s)
  cmake --preset native -B "$build" -DQUORVALE_FUZZ_SEED="$seed" -DQUORVALE_FUZZ_WINDOWS="$windows" > /dev/null
  cmake --build "$build" --target gGQZE7K_fuzz differential_fuzz_run > "$build/build.log" 2>&1 ||
    { echo "build failed for seed $seed (see $build/build.log)" >&2; exit 2; }
  built=$(($(date +%s) - start))
  log=$build/seed-$seed.txt
  status=0
  "$run" --module "$build/tests/differential/gGQZE7K_fuzz.so" --game "$build/testtitle/fuzz/game" \
    --states "$states" --state-seed "$seed" --reports 5 > "$log" || status=$?
  [ "$status" -le 1 ] || { echo "differential_fuzz_run failed for seed $seed (see $log)" >&2; exit 2; }
  summary=$(tail -1 "$log")
  programs=$(sed -E 's/.* ([0-9]+) programs.*/\1/' <<<"$summary")
  runs=$(sed -E 's/.* ([0-9]+) runs.*/\1/' <<<"$summary")
  mismatches=$(sed -E 's/.* ([0-9]+) mismatches.*/\1/' <<<"$summary")
  printf "%6s %8s %9s %9s %11s %11s\n" "$seed" "$windows" "$programs" "$runs" "$mismatches" "$built"
  if [ "$mismatches" -eq 0 ]; then rm -f "$log"; else failed=1; fi
done
exit $failed
