#!/usr/bin/env bash
# Builds the release folder and plays the test title through the launcher and
# the stand-in runner, headless. Prints where the results are.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc)
cmake --preset native
cmake --build --preset native -j "$jobs"
cmake --preset windows
cmake --build --preset windows -j "$jobs"

echo "built: build/windows/module/gGQZE7K_recomp.dll"
echo "The release folder, the test disc and the headless run are not built yet."
