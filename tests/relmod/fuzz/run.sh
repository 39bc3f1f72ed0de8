#!/usr/bin/env bash
# Builds the libFuzzer target of the guest module list walk with clang (ASan
# and UBSan on) and runs it for a while, on records made for the tests. Not
# part of the test run.
#
#   tests/relmod/fuzz/run.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/../../.."
scripts/deps.sh clang
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out/corpus/module_list"
clang++ -std=c++20 -O1 -g -Imodule -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  tests/relmod/fuzz/module_list_fuzz.cpp tests/relmod/fixture_records.cpp \
  module/interface/rel_modules.cpp module/interface/rel_chunk_hash.cpp -o "$out/module_list_fuzz"
echo "== module_list: ${seconds}s"
"$out/module_list_fuzz" -max_total_time="$seconds" -max_len=70000 -print_final_stats=1 \
  -artifact_prefix="$out/module_list-" "$out/corpus/module_list"
