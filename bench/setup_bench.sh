#!/usr/bin/env bash
# Setup under wine with the full-size disc image: time to hash the image,
# time to extract and verify it, and the launcher's peak memory, beside a
# baseline run that hashes nothing; then the peak working set while a 1 GiB
# file is hashed and copied. Prints a table.
#
#   bench/setup_bench.sh [disc image]   (default: the test disc of the native build)
#
# Needs both presets built; the launcher's pinned digests must be the disc's.
set -euo pipefail
cd "$(dirname "$0")/.."

disc=$(realpath "${1:-build/native/testtitle/disc/GQZE7K.iso}")
launcher=build/windows/launcher/QuorvaleRecomp.exe
[ -f "$disc" ] || { echo "no disc image at $disc" >&2; exit 1; }
[ -f "$launcher" ] || { echo "build the windows preset first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=$PWD/build/windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A release folder with stand-ins for the runner and the module (setup only
# checks that they exist).
release() {
  mkdir -p "$1/runtime" "$1/module"
  cp "$launcher" "$1/"
  : >"$1/runtime/vorrek-run.exe"
  : >"$1/module/gGQZE7K_recomp.dll"
}

# Runs one setup; prints the peak resident set size in KiB.
setup_rss() {
  /usr/bin/time -f %M -o "$1/rss" wine "$1/QuorvaleRecomp.exe" --iso "$(winepath -w "$2")" \
    --setup-only --quiet >/dev/null 2>&1 || true
  tail -n 1 "$1/rss"
}

wineboot -i >/dev/null 2>&1
release "$work/base"
base_rss=$(setup_rss "$work/base" "$work/missing.iso")
release "$work/full"
full_rss=$(setup_rss "$work/full" "$disc")

log="$work/full/data/launcher.log"
grep -q "setup finished" "$log" || { echo "setup failed:" >&2; cat "$log" >&2; exit 1; }
hash_s=$(sed -n 's/.*disc sha256 [0-9a-f]* (\([0-9.]*\) s).*/\1/p' "$log")
total_s=$(sed -n 's/.*setup finished in \([0-9.]*\) s.*/\1/p' "$log")
size=$(stat -c %s "$disc")
tree=$(du -sb "$work/full/game/GQZE7K" | cut -f1)
native_s=$( { /usr/bin/time -f %e sha256sum "$disc" >/dev/null; } 2>&1 )

probe=$(wine build/windows/tests/launcher_setup/setup_memory_probe.exe "$(winepath -w "$work")" 1024 | tr -d '\r')
phase() { sed -n "s/^phase $1 //p" <<<"$probe"; }

awk -v size="$size" -v tree="$tree" -v hash="$hash_s" -v total="$total_s" -v native="$native_s" \
    -v base="$base_rss" -v full="$full_rss" \
    -v p0="$(phase start)" -v p1="$(phase hashed)" -v p2="$(phase extracted)" 'BEGIN {
  printf "| %-46s | %14s |\n", "measure", "value"
  printf "|%s|%s|\n", "------------------------------------------------", "----------------"
  printf "| %-46s | %10.1f MiB |\n", "disc image", size / 1048576
  printf "| %-46s | %12.2f s |\n", "SHA-256 of the image (CNG under wine)", hash
  printf "| %-46s | %9.0f MB/s |\n", "  rate", size / hash / 1e6
  printf "| %-46s | %12.2f s |\n", "  sha256sum of the same file, natively", native
  printf "| %-46s | %10.1f MiB |\n", "game tree extracted", tree / 1048576
  printf "| %-46s | %12.2f s |\n", "extract, verify, icon, marker", total - hash
  printf "| %-46s | %12.2f s |\n", "whole setup", total
  printf "| %-46s | %10.1f MiB |\n", "peak RSS, launcher without a disc", base / 1024
  printf "| %-46s | %10.1f MiB |\n", "peak RSS, launcher during the whole setup", full / 1024
  printf "| %-46s | %10.1f MiB |\n", "  difference", (full - base) / 1024
  printf "| %-46s | %10.1f MiB |\n", "peak working set, 1 GiB file: before", p0
  printf "| %-46s | %10.1f MiB |\n", "  after hashing it", p1
  printf "| %-46s | %10.1f MiB |\n", "  after extracting it", p2
}'
