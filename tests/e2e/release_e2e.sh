#!/usr/bin/env bash
# The real release folder under wine: setup from the test disc, the runner
# started in hidden-test mode (screenshots, stop), a runner that ignores the
# stop, and a normal run with the window, its icon and a restart. Needs a
# display (run under xvfb-run).
# Usage: release_e2e.sh <release folder> <test disc image> <output folder>
set -u
release=$1
disc=$2
out=$3
rm -rf "$out"
mkdir -p "$out"

source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
# A command file as the launcher hands it over: written beside, moved in.
send() {
  printf '%s' "$2" >"$dir/data/control/$1.tmp"
  mv "$dir/data/control/$1.tmp" "$dir/data/control/commands/$1.txt"
}

dir=$out/QuorvaleRecomp
cp -r "$release" "$dir"
log=$dir/data/launcher.log
run_log=$dir/data/last-run.log
control=$dir/data/control

# --- setup from the test disc, then the hidden-test timeline ----------------
# Commands an earlier run left behind; a stop among them would end the run at once.
mkdir -p "$control/commands" "$control/processed" "$control/failed/old"
echo "command=stop" >"$control/commands/000-stop.txt"
echo "command=screenshot" >"$control/processed/old.txt"
echo "x" >"$control/failed/old/x.txt"
timeout 150 wine "$dir/QuorvaleRecomp.exe" --iso "$(winpath "$disc")" --hidden-test 16 >"$out/hidden.out" 2>&1
code=$?
check "hidden test: exit code 0 (was $code)" [ "$code" -eq 0 ]
check "hidden test: the game is set up" [ -f "$dir/game/setup.json" -a -f "$dir/game/GQZE7K/sys/main.dol" ]
check "hidden test: the game icon is written" [ -f "$dir/Quorvale.ico" ]
check "hidden test: launcher.log has the runner start" \
  has "$log" " start: $(winpath "$dir")\\runtime\\vorrek-run.exe --game $(winpath "$dir")\\game\\GQZE7K --module $(winpath "$dir")\\module\\gGQZE7K_recomp.dll --user-dir $(winpath "$dir")\\user --graphics OpenGL --no-mods --automation-dir $(winpath "$dir")\\data\\control --title \"Quorvale Recomp\" --headless --mute"$'\r'
for i in 0 1; do
  check "hidden test: launcher.log has screenshot $i requested" grep -qE "^[-0-9: .]+ screenshot $i requested at 1[05]\.[0-9]{6} s"$'\r$' "$log"
done
check "hidden test: launcher.log has the exit code" has "$log" " runner exited with code 0"$'\r'
check "hidden test: last-run.log holds the title's console text" has "$run_log" "testtitle: start"
check "hidden test: last-run.log holds the runner's own lines" has "$run_log" "vorrek-run: 999-stop.txt: stopping"
listing=$(cd "$control" && find . -type f | sort | tr '\n' ' ')
check "hidden test: only this run's commands, all processed (found: $listing)" \
  [ "$listing" = "./processed/100-screenshot-00.txt ./processed/100-screenshot-01.txt ./processed/999-stop.txt " ]
check "hidden test: the stop command's text" [ "$(cat "$control/processed/999-stop.txt")" = "command=stop" ]
check "hidden test: the screenshot command's text" \
  [ "$(cat "$control/processed/100-screenshot-01.txt")" = $'command=screenshot\npath=launcher-01.png' ]
for i in 00 01; do
  shot=$dir/data/reports/launcher-$i.png
  check "hidden test: screenshot $i decodes as a 320x240 PNG" [ "$(identify -format '%m %w %h' "$shot" 2>/dev/null)" = "PNG 320 240" ]
  # The title's coin (gold) and its background (dark blue).
  check "hidden test: screenshot $i shows the title's picture" \
    [ "$(convert "$shot" -format '%[pixel:p{30,30}] %[pixel:p{300,5}]' info: 2>/dev/null)" = "srgb(240,192,48) srgb(16,32,64)" ]
done
cp "$log" "$out/hidden-launcher.log"
cp "$run_log" "$out/hidden-last-run.log"

# --- a runner that ignores the stop is terminated ---------------------------
start=$SECONDS
VORREK_TEST_IGNORE_STOP=1 timeout 60 wine "$dir/QuorvaleRecomp.exe" --hidden-test 3 >"$out/ignore-stop.out" 2>&1
code=$?
elapsed=$((SECONDS - start))
check "ignored stop: the launcher ends with 8 (was $code)" [ "$code" -eq 8 ]
check "ignored stop: the runner got 8 s ($elapsed s in all)" [ "$elapsed" -ge 13 ]
check "ignored stop: launcher.log says it terminated the runner" has "$log" " runner did not stop; terminating it"$'\r'
check "ignored stop: the runner ended with 1" has "$log" " runner exited with code 1"$'\r'
check "ignored stop: the runner saw the stop" has "$run_log" "999-stop.txt: stop ignored"

# --- normal mode: the window gets the game icon; a restart marker restarts --
# Wine (8) does not pass WM_SETICON between processes (its trace says "msg 80
# (WM_SETICON) not supported yet"), so the runner never sees the icons there;
# the launcher's side is read from wine's trace: the icons loaded from
# Quorvale.ico and sent to the runner's window. On Windows the runner's log
# shows them ("window icon big: ...").
starts_before=$(count "$log" " start: ")
WINEDEBUG=trace+msg,trace+cursor timeout 90 wine "$dir/QuorvaleRecomp.exe" --quiet >"$out/normal.out" 2>"$out/normal-trace.log" &
launcher=$!
window_line() { grep -m1 -o "vorrek-run: window 0x[0-9a-f]* of class DolphinNoGUI: Quorvale Recomp" "$run_log" 2>/dev/null; }
started() { [ "$(count "$log" " start: ")" -ge $((starts_before + $1)) ] && window_line >/dev/null; }
icon_sent() { # icon_sent <window handle> <wparam> <edge>
  local handle
  handle=$(awk -v size="$3x$3," '
    /CURSORICON_Load .*Quorvale\.ico", / && index($0, size) { wanted = 1; next }
    wanted && /CURSORICON_LoadFromFile loaded .*Quorvale\.ico" -> / { print $NF; exit }' "$out/normal-trace.log" |
    sed 's/^0*//' | tr A-F a-f)
  [ -n "$handle" ] && grep -q "send_inter_thread_message hwnd $1 msg 80 (WM_SETICON) wp $2 lp $handle$" "$out/normal-trace.log"
}
if wait_until 60 started 1; then
  window=$(window_line | grep -o '0x[0-9a-f]*')
  pass "normal: the runner opened its window $window"
  check "normal: the icon thread sent the big icon from Quorvale.ico" wait_until 10 icon_sent "$window" 1 32
  check "normal: the icon thread sent the small icon from Quorvale.ico" wait_until 10 icon_sent "$window" 0 16
  send 500-restart $'command=restart\n'
  check "normal: the restart marker starts the runner again" wait_until 60 started 2
  send 999-stop $'command=stop\n'
else
  fail "normal: no runner window (launcher.log and last-run.log in $out)"
fi
wait_until 30 sh -c "! kill -0 $launcher 2>/dev/null"
kill "$launcher" 2>/dev/null
wait "$launcher"
code=$?
check "normal: the launcher ends with 0 (was $code)" [ "$code" -eq 0 ]
check "normal: two runner starts, both ended with 0" \
  [ "$(tail -n 4 "$log" | grep -c " runner exited with code 0"$'\r')" -eq 2 ]
check "normal: no marker is left" [ ! -e "$dir/user/Config/Quorvale.restart" ]
check "normal: no --headless in normal mode" [ "$(tail -n 4 "$log" | grep -c -- "--headless")" -eq 0 ]
import -window root "$out/normal-desktop.png" 2>/dev/null

cp "$log" "$out/launcher.log"
cp "$run_log" "$out/last-run.log"
echo "$failures failure(s); output in $out"
[ "$failures" -eq 0 ]
