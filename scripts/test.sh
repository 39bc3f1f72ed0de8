#!/usr/bin/env bash
# Builds the native, sanitizer and Windows presets and runs every test suite
# in each (the Windows one under wine).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc)
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset native-asan
cmake --build --preset native-asan -j "$jobs"
ctest --preset native-asan -j "$jobs"

cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows
