#!/usr/bin/env bash
# Builds the native preset's runtime benchmark and prints its table.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build --preset native --target runtime_bench >/dev/null
build/native/bench/runtime/runtime_bench
