#!/usr/bin/env bash
# Generation and compile time of translated code, printed as a table.
#
#   bench/recompile_bench.sh [native build dir] [jobs]
#
# Inputs: the test title's tree when the build has one, and a full-scale main
# program made of real compiler output: the PowerPC C library's text laid
# over the whole main-text range (about 400,000 instructions in 98 windows).
# Compile time is for the generated files with the module's flags, in
# parallel over the given number of jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
jobs=${2:-$(nproc)}
recompile=$build/recompiler/quorvale_recompile
[ -x "$recompile" ] || { echo "build the native preset first ($recompile missing)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A DOL with one text section at 0x8002FC00 holding the first main-text-size
# bytes of the given code.
make_dol() {
  local code=$1 dol=$2 size=$((0x801B3DE0 - 0x8002FC00))
  local have; have=$(stat -c %s "$code")
  [ "$have" -lt "$size" ] && size=$have
  word() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
  {
    word 0x100; head -c $((0x44)) /dev/zero
    word 0x8002FC00; head -c $((0x44)) /dev/zero
    word $size; head -c $((0x100 - 0x94)) /dev/zero
    head -c $size "$code"
  } > "$dol"
}

seconds() {
  local s e
  s=$(date +%s%N)
  "$@" > /dev/null
  e=$(date +%s%N)
  printf "%d.%02d" $(((e - s) / 1000000000)) $(((e - s) / 10000000 % 100))
}

compile_all() {
  local dir=$1
  ls "$dir"/*.cpp | xargs -P "$jobs" -I{} g++ -std=c++20 -O2 -g0 -fPIC -fvisibility=hidden \
    -ffp-contract=off -fno-fast-math -msse2 -mfpmath=sse -Imodule -c {} -o {}.o
}

row() {  # name, dol, vectors (or "")
  local name=$1 dol=$2 vectors=$3 out; out=$(mktemp -d -p "$work")
  mkdir -p "$out"
  local args=(game --dol "$dol" --out "$out")
  [ -n "$vectors" ] && args+=(--vectors "$vectors")
  local gen; gen=$(seconds "$recompile" "${args[@]}")
  local size; size=$(du -sm "$out" | cut -f1)
  local lines; lines=$(cat "$out"/*.cpp | wc -l)
  local comp; comp=$(seconds compile_all "$out")
  printf "%-22s %10s %10s %12s %14s\n" "$name" "$gen" "$size" "$lines" "$comp"
}

printf "%-22s %10s %10s %12s %14s\n" "input" "gen (s)" "C++ (MB)" "C++ lines" "compile (s)"
game=${QUORVALE_GAME_DIR:-$build/testtitle/game}
if [ -f "$game/sys/main.dol" ]; then
  vectors=${QUORVALE_VECTOR_IMAGE:-$build/testtitle/vectors.bin}
  [ -f "$vectors" ] || vectors=""
  row "test title" "$game/sys/main.dol" "$vectors"
fi
libc=/usr/powerpc-linux-gnu/lib/libc.so.6
powerpc-linux-gnu-objcopy -O binary --only-section=.text "$libc" "$work/text.bin"
make_dol "$work/text.bin" "$work/full.dol"
row "full-scale main text" "$work/full.dol" ""
echo "($jobs compile jobs)"
