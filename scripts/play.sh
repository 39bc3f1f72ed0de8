#!/usr/bin/env bash
# Builds the release folder and the test disc, then plays the test title
# through the launcher and the stand-in runner under wine, headless: setup
# from the test disc, the runner start, screenshots at 10 and 15 s, the stop
# at 20 s. Prints where the results are.
# Usage: scripts/play.sh [run folder]   (default: build/play)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh

jobs=$(nproc)
cmake --preset native
cmake --build --preset native -j "$jobs"
cmake --preset windows
cmake --build --preset windows -j "$jobs"

release=$root/build/windows/release-folder
disc=$root/build/native/testtitle/disc/GQZE7K.iso
run=${1:-$root/build/play}
run=$(realpath -m "$run")
rm -rf "$run"
mkdir -p "$run"
cp -r "$release" "$run/QuorvaleRecomp"
dir=$run/QuorvaleRecomp

export WINEPREFIX=$run/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "preparing a wine prefix in $WINEPREFIX"
xvfb-run -a sh -c 'wineboot -i && wineserver -w' >/dev/null 2>&1

echo "playing: QuorvaleRecomp.exe --iso $disc --hidden-test 20"
set +e
xvfb-run -a wine "$dir/QuorvaleRecomp.exe" --iso "Z:${disc//\//\\}" --hidden-test 20 >"$run/wine.out" 2>&1
code=$?
set -e

echo
echo "launcher exit code: $code (0 = the runner started, took its screenshots and stopped)"
echo "release folder:     $dir"
echo "game folder:        $dir/game/GQZE7K"
echo "launcher log:       $dir/data/launcher.log"
echo "runner output:      $dir/data/last-run.log"
for shot in "$dir"/data/reports/*.png; do
  [ -e "$shot" ] && echo "screenshot:         $shot"
done
exit "$code"
