#!/usr/bin/env bash
# The fuzz title at the size of the differential test and at full scale
# (every main-text window filled, then also the relocatable modules' code:
# the game's size): how long writing the title, translating it and
# compiling the translated code take, printed as a table.
#
#   bench/fuzz_scale.sh [native build dir] [jobs]
#
# Compile time is for the generated files with the module's flags, in
# parallel over the given number of jobs (default 8, the project machine's cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
jobs=${2:-8}
title=$build/testtitle/fuzz/quorvale_fuzz_title
recompile=$build/recompiler/quorvale_recompile
for tool in "$title" "$recompile"; do
  [ -x "$tool" ] || { echo "build the native preset first ($tool missing)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
since() { local s=$1 e; e=$(now); printf "%d.%02d" $(((e - s) / 1000000000)) $(((e - s) / 10000000 % 100)); }

row() {  # main-text windows, modules (0 or 1)
  local windows=$1 modules=$2 game=$work/game-$1-$2 out=$work/src-$1-$2 start
  mkdir -p "$out"
  start=$(now)
  local summary; summary=$("$title" --seed 1 --windows "$windows" --modules "$modules" --out "$game")
  local write; write=$(since "$start")
  local programs; programs=$(sed -E 's/.* ([0-9]+) programs.*/\1/' <<<"$summary")
  local instructions; instructions=$(sed -E 's/.* ([0-9]+) instructions.*/\1/' <<<"$summary")
  start=$(now)
  local dll=()
  [ "$modules" = 1 ] && dll=(--dll "$game/files/dll")
  "$recompile" game --dol "$game/sys/main.dol" "${dll[@]}" --out "$out" > /dev/null
  local translate; translate=$(since "$start")
  local size; size=$(du -sm "$out" | cut -f1)
  start=$(now)
  ls "$out"/*.cpp | xargs -P "$jobs" -I{} g++ -std=c++20 -O2 -g0 -fPIC -fvisibility=hidden \
    -ffp-contract=off -fno-fast-math -msse2 -mfpmath=sse -Imodule -c {} -o {}.o
  local compile; compile=$(since "$start")
  local filled=$windows
  [ "$modules" = 1 ] && filled="$windows+152"
  printf "%8s %9s %13s %10s %14s %9s %12s\n" "$filled" "$programs" "$instructions" "$write" "$translate" \
    "$size" "$compile"
}

printf "%8s %9s %13s %10s %14s %9s %12s\n" "windows" "programs" "instructions" "write (s)" "translate (s)" \
  "C++ (MB)" "compile (s)"
row 24 0
row 98 0
row 98 1
echo "($jobs compile jobs; windows of up to 0x4000 bytes: main text, +152 of the relocatable modules," \
  "whose programs are not run and not counted as programs)"
