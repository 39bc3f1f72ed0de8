#!/usr/bin/env bash
# Builds the libFuzzer targets of the format readers with clang (ASan and
# UBSan on) and runs each for a while. Not part of the test run.
#
#   tests/formats/fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/../../.."
scripts/deps.sh clang
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out"
lib=(recompiler/formats/{byte_source,cmpr,disc,disc_builder,dol,fst,rel_read,rel_write}.cpp)
flags=(-std=c++20 -O1 -g -Irecompiler -fno-omit-frame-pointer)

clang++ "${flags[@]}" tests/formats/fuzz/seeds.cpp "${lib[@]}" -o "$out/seeds"
"$out/seeds" "$out/seeds.d"
for target in disc rel; do
  clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    "tests/formats/fuzz/${target}_fuzz.cpp" "${lib[@]}" -o "$out/${target}_fuzz"
  mkdir -p "$out/corpus/$target"
  echo "== $target: ${seconds}s"
  "$out/${target}_fuzz" -max_total_time="$seconds" -max_len=200000 -print_final_stats=1 \
    -artifact_prefix="$out/${target}-" "$out/corpus/$target" "$out/seeds.d/$target"
done
