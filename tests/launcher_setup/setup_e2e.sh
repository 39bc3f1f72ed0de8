#!/usr/bin/env bash
# The launcher's setup end to end under wine, in temporary release folders:
#  - a quiet setup from the test disc: the game tree, setup.json, the icon
#    and the log lines;
#  - broken images: each refused with its exact text in the log, the
#    previous game left as it was;
#  - the progress dialog in a real window, cancelled with its Cancel button:
#    no staging folder left, the previous game kept; screenshots in <out>.
#
#   setup_e2e.sh <QuorvaleRecomp.exe> <window_texts.exe> <test disc folder> <icon tool> <out>
#
# The test disc folder holds GQZE7K.iso, the tree extracted from it
# (GQZE7K/), digests.txt (which the launcher was built with) and the
# broken variants (variants/<name>.iso).
#
# Runs under a virtual display (xvfb-run); WINEPREFIX and friends come from
# the environment.
set -uo pipefail

launcher=$1 probe=$2 disc=$(realpath "$3/GQZE7K.iso") tree=$3/GQZE7K digests=$3/digests.txt
variants=$3/variants icon_tool=$4 out=$5
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

wineboot -i >/dev/null 2>&1

# A release folder with stand-ins for the runner and the module, and with
# the marks of an earlier, complete setup that a failed one must not touch.
release() {
  mkdir -p "$1/runtime" "$1/module" "$1/game/GQZE7K/sys"
  cp "$launcher" "$1/QuorvaleRecomp.exe"
  : >"$1/runtime/vorrek-run.exe"
  : >"$1/module/gGQZE7K_recomp.dll"
  echo previous >"$1/game/GQZE7K/sys/main.dol"
  echo previous >"$1/game/setup.json"
}
previous_kept() {
  [ "$(cat "$1/game/GQZE7K/sys/main.dol")" = previous ] && [ "$(cat "$1/game/setup.json")" = previous ] &&
    [ "$(ls "$1/game")" = "$(printf 'GQZE7K\nsetup.json')" ]
}
run_quiet() {  # release, image; leaves the exit code in <release>/code
  wine "$1/QuorvaleRecomp.exe" --iso "$(winepath -w "$2")" --setup-only --quiet >/dev/null 2>&1
  echo $? >"$1/code"
}

# Broken images: the test disc's variants that the checks before copying
# refuse (those that only the image digest tells apart included), a
# compressed name and a missing file.
wrong_size="This is GQZE7K revision 0, but the file has the wrong size (trimmed, padded, compressed or damaged). Please make a fresh 1:1 dump of your disc."
same_game="version of Quorvale"
declare -A expected=(
  [$variants/wrong_magic.iso]="This is not a GameCube disc image (.iso)."
  [$variants/other_game.iso]="This disc is a different game (GABE01). Quorvale Recomp needs Quorvale, USA (GQZE7K)."
  [$variants/other_region.iso]="This is the Europe $same_game (GQZP7K). Only the USA version (GQZE7K, revision 0) is supported."
  [$variants/other_maker.iso]="This is the another region $same_game (GQZE8P). Only the USA version (GQZE7K, revision 0) is supported."
  [$variants/revision_2.iso]="This is revision 2 of GQZE7K. Only revision 0 is supported."
  [$variants/size_plus_one.iso]=$wrong_size
  [$variants/truncated.iso]=$wrong_size
  [$variants/byte_changed.iso]="This is GQZE7K revision 0, but the file differs from a clean dump (trimmed, modified, compressed or damaged). Please make a fresh 1:1 dump of your disc."
  [$work/disc.RVZ]="This is a compressed disc image. Convert it to a plain .iso first (Dolphin: right-click the game > Convert File... > ISO)."
  [$work/missing.iso]="The file does not exist."
)
ln -s "$disc" "$work/disc.RVZ"

# The good setup and every broken one at once (each release folder has its
# own instance lock).
release "$work/good"
run_quiet "$work/good" "$disc" &
i=0
declare -A folder_of
for image in "${!expected[@]}"; do
  i=$((i + 1))
  release "$work/bad$i"
  folder_of[$image]=$work/bad$i
  run_quiet "$work/bad$i" "$image" &
done
wait

good=$work/good
log=$good/data/launcher.log
digest=$(sha256sum "$disc" | cut -d' ' -f1)
[ "$(cat "$good/code")" = 0 ] && pass "quiet setup exits 0" || fail "quiet setup exit code $(cat "$good/code")"
diff -r "$tree" "$good/game/GQZE7K" >/dev/null && pass "game tree equals the disc's" ||
  fail "game tree differs: $(diff -rq "$tree" "$good/game/GQZE7K" | head -5)"
printf '{\n  "disc_id": "GQZE7K",\n  "revision": 0,\n  "iso_sha256": "%s",\n  "launcher": "1.0"\n}\n' "$digest" >"$work/setup.json"
cmp -s "$work/setup.json" "$good/game/setup.json" && pass "setup.json" || fail "setup.json: $(cat "$good/game/setup.json")"
# The icon comes from the first candidate block with the pinned digest.
coin_digest=$(tr -d '\r' <"$digests" | sed -n 's/^coin_texture=//p')
for candidate in ATT.RSC:$((0x1148A0)) AOP.RSC:$((0x19E660)); do
  file=$tree/files/rsc/${candidate%%:*}
  block_digest=$(dd if="$file" bs=1 skip="${candidate#*:}" count=512 status=none | sha256sum | cut -d' ' -f1)
  if [ "$block_digest" = "$coin_digest" ]; then
    "$icon_tool" "$file" "${candidate#*:}" "$work/expected.ico" "$out/coin"
    break
  fi
done
cmp -s "$work/expected.ico" "$good/Quorvale.ico" && pass "Quorvale.ico equals the host rendering" ||
  fail "Quorvale.ico differs from the host rendering"
[ ! -e "$good/game/GQZE7K.partial" ] || fail "staging folder left after success"
good_w=$(winepath -w "$good")
for line in "QuorvaleRecomp 1.0 in $good_w" "setting up from $(winepath -w "$disc")" \
            "disc sha256 $digest (" "game icon written: $good_w\\Quorvale.ico" "setup finished in " \
            "setup only: done"; do
  grep -qF -- "$line" "$log" && pass "log: $line" || fail "log lacks: $line"
done

for image in "${!expected[@]}"; do
  dir=${folder_of[$image]}
  name=$(basename "$image")
  [ "$(cat "$dir/code")" = 5 ] || fail "$name: exit code $(cat "$dir/code")"
  grep -qF -- "ERROR: ${expected[$image]}" "$dir/data/launcher.log" && pass "$name: refused with its text" ||
    fail "$name: log: $(grep ERROR "$dir/data/launcher.log")"
  previous_kept "$dir" || fail "$name: the previous game was touched"
done

# The progress dialog, cancelled with its Cancel button.
shown=$work/shown
release "$shown"
wine "$shown/QuorvaleRecomp.exe" --iso "$(winepath -w "$disc")" --setup-only >/dev/null 2>&1 &
launcher_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Quorvale Recomp$" | head -1)
if [ -z "$window" ]; then
  fail "no progress dialog appeared"
else
  texts=$(timeout 30 wine "$probe" "Quorvale Recomp" 10000 2>/dev/null | tr -d '\r')
  for text in "Setting up Quorvale" "Checking your disc..." "This takes about half a minute and only happens once." "Cancel"; do
    grep -qxF -- "$text" <<<"$texts" && pass "dialog shows: $text" || fail "dialog lacks '$text': $texts"
  done
  import -window root "$out/setup-progress.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The Cancel button sits at the lower right of the dialog.
  xdotool mousemove $((X + WIDTH - 48)) $((Y + HEIGHT - 39)) click 1
  # "Cancelling..." shows only until the worker stops, within one block.
  sleep 0.15
  import -window root "$out/setup-cancelling.png"
  for _ in $(seq 100); do grep -q "setup failed" "$shown/data/launcher.log" && break; sleep 0.1; done
  grep -qF "setup failed: cancelled in " "$shown/data/launcher.log" && pass "Cancel cancels the setup" ||
    fail "after Cancel: $(tail -2 "$shown/data/launcher.log")"
  [ ! -e "$shown/game/GQZE7K.partial" ] && pass "no staging folder after cancelling" || fail "staging folder left"
  previous_kept "$shown" && pass "previous game kept after cancelling" || fail "previous game touched"
  # The flow then asks again for a disc: close that dialog too.
  welcome=$(timeout 30 xdotool search --sync --onlyvisible --name "^Quorvale Recomp$" | head -1)
  sleep 1
  import -window root "$out/setup-cancelled.png"
  xdotool windowfocus "$welcome" key Escape
fi
wait "$launcher_pid"
code=$?
[ "$code" = 1 ] && pass "closing the dialogs ends with 1" || fail "exit code after the dialogs: $code"
grep -qF "ERROR: Setup was cancelled. Choose the disc image again to continue." "$shown/data/launcher.log" ||
  fail "the cancelled setup was not reported"

echo "screenshots and icon pictures in $out; $failures failure(s)"
exit $((failures > 0))
