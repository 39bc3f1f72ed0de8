#!/usr/bin/env bash
# Runs the real QuorvaleRecomp.exe under wine in temporary release folders and
# checks exit codes, log lines and the windows it opens. Needs a display
# (run under xvfb-run) for the cases that show a window.
# Usage: launcher_exe_test.sh <QuorvaleRecomp.exe> <window_texts.exe> <output folder>
set -u
exe=$1
probe=$2
out=$3
rm -rf "$out"
mkdir -p "$out"

source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

# A release folder with placeholder runner and module files.
make_release() {
  local dir=$out/$1
  mkdir -p "$dir/runtime" "$dir/module"
  cp "$exe" "$dir/QuorvaleRecomp.exe"
  : >"$dir/runtime/vorrek-run.exe"
  : >"$dir/module/gGQZE7K_recomp.dll"
  echo "$dir"
}
set_up_game() {
  mkdir -p "$1/game/GQZE7K/sys"
  echo '{}' >"$1/game/setup.json"
  : >"$1/game/GQZE7K/sys/main.dol"
}

# run <release folder> <args...>: runs the launcher, sets $code.
run() {
  local dir=$1
  shift
  timeout 120 wine "$dir/QuorvaleRecomp.exe" "$@" >/dev/null 2>&1
  code=$?
}
expect_code() {
  if [ "$code" -eq "$2" ]; then pass "$1: exit code $2"; else fail "$1: exit code $code, expected $2"; fi
}
# expect_log <case> <release folder> <exact text that must appear in the log>
expect_log() {
  local log
  log=$(cat "$2/data/launcher.log" 2>/dev/null; echo .)
  log=${log%.}
  if [[ "$log" == *"$3"* ]]; then
    pass "$1: log has $(printf %q "$3")"
  else
    fail "$1: log lacks $(printf %q "$3"); log is:"
    printf '%s' "$log" | sed 's/^/    /'
  fi
}
log_lines() { grep -c $'\r$' "$1/data/launcher.log" 2>/dev/null || echo 0; }

# Waits for the launcher's window and prints its texts (one per line).
window_texts() { timeout 90 wine "$probe" "Quorvale Recomp" 60000 2>/dev/null | tr -d '\r'; }
expect_text() {
  if grep -qxF -- "$3" <<<"$2"; then pass "$1: window shows $(printf %q "$3")"; else fail "$1: window lacks $(printf %q "$3")"; fi
}
press_key() {
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quorvale Recomp$' | head -1)
  [ -n "$id" ] && xdotool windowfocus --sync "$id" key "$1"
}

# --- runner missing ----------------------------------------------------------
dir=$(make_release "runner missing")
rm "$dir/runtime/vorrek-run.exe"
run "$dir" --quiet
expect_code "runner missing" 2
expect_log "runner missing" "$dir" " QuorvaleRecomp 1.0 in $(winpath "$dir")"$'\r\n'
expect_log "runner missing" "$dir" \
  " ERROR: The runtime is missing:"$'\n'"$(winpath "$dir")\\runtime\\vorrek-run.exe"$'\n\n'"Please unzip the whole release again."$'\r\n'

# --- quiet, no game, no --iso ------------------------------------------------
dir=$(make_release "no game")
run "$dir" --quiet
expect_code "no game" 4
expect_log "no game" "$dir" " ERROR: no disc set up and no --iso given"$'\r\n'
[ "$(log_lines "$dir")" -eq 2 ] && pass "no game: two log lines" || fail "no game: $(log_lines "$dir") log lines"

# --- quiet, --iso that cannot be set up (made absolute first) --------------
dir=$(make_release "bad iso")
(cd "$dir" && timeout 120 wine "$dir/QuorvaleRecomp.exe" --iso no-such-disc.iso --quiet >/dev/null 2>&1)
code=$?
expect_code "bad iso" 5
expect_log "bad iso" "$dir" " setting up from $(winpath "$dir")\\no-such-disc.iso"$'\r\n'
grep -q $'^[-0-9: .]* ERROR: .' "$dir/data/launcher.log" && pass "bad iso: the setup error is logged" || fail "bad iso: no error line"

# --- user folder not writable ------------------------------------------------
dir=$(make_release "user unwritable")
set_up_game "$dir"
echo "a file where the folder belongs" >"$dir/user"
run "$dir" --quiet
expect_code "user unwritable" 6
expect_log "user unwritable" "$dir" " ERROR: Could not write the settings in:"$'\n'"$(winpath "$dir")\\user"$'\r\n'

# --- set up game, --setup-only -----------------------------------------------
dir=$(make_release "setup only")
set_up_game "$dir"
run "$dir" --setup-only --quiet
expect_code "setup only" 0
expect_log "setup only" "$dir" " setup only: done"$'\r\n'
size=$(stat -c %s "$dir/user/Config/GCPadNew.ini" 2>/dev/null || echo none)
[ "$size" = 4207 ] && pass "setup only: GCPadNew.ini has 4207 bytes" || fail "setup only: GCPadNew.ini size $size"
for f in config.ini Config/GFX.ini Config/Dolphin.ini Config/Logger.ini Config/Quorvale.ini; do
  [ -f "$dir/user/$f" ] && pass "setup only: user/$f written" || fail "setup only: user/$f missing"
done

# --- data folder not writable: a message box even in quiet mode --------------
dir=$(make_release "data unwritable")
echo "a file where the folder belongs" >"$dir/data"
timeout 120 wine "$dir/QuorvaleRecomp.exe" --quiet >/dev/null 2>&1 &
pid=$!
texts=$(window_texts)
expect_text "data unwritable" "$texts" "Quorvale Recomp can't write to its folder:"
expect_text "data unwritable" "$texts" "$(winpath "$dir")"
expect_text "data unwritable" "$texts" 'Unzip it into a folder you own (for example Documents or D:\Games), not Program Files.'
press_key Return
wait "$pid"
code=$?
expect_code "data unwritable" 2
[ -z "$(find "$dir" -name launcher.log)" ] && pass "data unwritable: nothing logged" || fail "data unwritable: a log was written"

# --- welcome dialog; a second launcher on the same folder in other letters ---
dir=$(make_release "Welcome")
timeout 120 wine "$dir/QuorvaleRecomp.exe" >/dev/null 2>&1 &
pid=$!
texts=$(window_texts)
expect_text "welcome" "$texts" "Welcome to Quorvale Recomp"
expect_text "welcome" "$texts" "This PC version runs the game from your own copy of Quorvale. Pick your disc image once: it is checked and its files are copied into the game folder next to this program (about 260 MB). Nothing is downloaded or sent anywhere."
expect_text "welcome" "$texts" "Choose your disc image..."
expect_text "welcome" "$texts" "A 1:1 dump of Quorvale (USA, GQZE7K) as a .iso file."
expect_text "welcome" "$texts" "Cancel"
shot=$out/welcome-dialog.png
import -window root "$shot" && echo "screenshot: $shot"

upper=$(winpath "$dir" | tr a-z A-Z)
lines_before=$(log_lines "$dir")
timeout 120 wine "$upper\\QUORVALERECOMP.EXE" >/dev/null 2>&1
code=$?
expect_code "second launcher, other letter case" 3
[ "$(log_lines "$dir")" -eq "$lines_before" ] && pass "second launcher: logged nothing" || fail "second launcher: wrote to the log"

press_key Escape
wait "$pid"
code=$?
expect_code "welcome closed" 1

# Once the first is gone the other spelling runs, and its log line shows that
# it really saw the folder under that spelling.
timeout 120 wine "$upper\\QUORVALERECOMP.EXE" --quiet >/dev/null 2>&1
code=$?
expect_code "other letter case alone" 4
expect_log "other letter case alone" "$dir" " QuorvaleRecomp 1.0 in $upper"$'\r\n'

echo "$failures failure(s); output in $out"
[ "$failures" -eq 0 ]
