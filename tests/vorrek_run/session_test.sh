#!/usr/bin/env bash
# vorrek-run with a control folder, natively: it runs on after the title
# finished, serves screenshots, rejects bad commands into failed/, keeps its
# log apart from the console text, writes the restart marker, and with the
# test switch acknowledges a stop without obeying it.
# Usage: session_test.sh <vorrek-run> <module> <game tree> <output folder>
set -u
prog=$1
module=$2
game=$3
out=$4
rm -rf "$out"
mkdir -p "$out"

source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
send() {
  printf '%s' "$2" >"$out/control/$1.tmp"
  mv "$out/control/$1.tmp" "$out/control/commands/$1.txt"
}
listing() { (cd "$out/control/$1" && ls | tr '\n' ' '); }
start() { # start <log file> [env...]: starts the runner, sets $pid
  local log=$1
  shift
  env VORREK_STATICRECOMP=1 VORREK_OSTREL_LOG="$log" VORREK_OSTREL_REPORT_DIR="$out/reports" "$@" \
    "$prog" --game "$game" --module "$module" --user-dir "$out/user" --automation-dir "$out/control" --headless \
    >"$out/stdout" 2>"$out/stderr" &
  pid=$!
  wait_until 30 grep -q "the title finished" "$log"
}
ended() { ! kill -0 "$pid" 2>/dev/null; }

# --- screenshots, rejected commands, restart ---------------------------------
check "the title finishes and the runner runs on" start "$out/runner.log"
send 100-shot $'command=screenshot\npath=shots/a.png\n'
send 200-outside $'command=screenshot\npath=../a.png\n'
send 300-unknown $'command=dance\n'
send 400-restart $'command=restart\n'
check "restart ends the run" wait_until 10 ended
wait "$pid"
code=$?
check "exit code 0 (was $code)" [ "$code" -eq 0 ]
check "the screenshot is a PNG" [ "$(head -c 4 "$out/reports/shots/a.png" | tail -c 3)" = "PNG" ]
check "handled commands in processed/" [ "$(listing processed)" = "100-shot.txt 400-restart.txt " ]
check "rejected commands in failed/" [ "$(listing failed)" = "200-outside.txt 300-unknown.txt " ]
check "commands/ is empty" [ -z "$(listing commands)" ]
check "the restart marker is written" [ -f "$out/user/Config/Quorvale.restart" ]
check "the console text alone on standard output" [ "$(head -n 1 "$out/stdout")" = "testtitle: start" ]
check "no log lines on standard output" [ "$(grep -c "vorrek-run:" "$out/stdout")" -eq 0 ]
check "the log names why a command failed" grep -q "300-unknown.txt failed: unknown command \"dance\"" "$out/runner.log"
check "nothing on standard error" [ ! -s "$out/stderr" ]

# --- the stop switch: acknowledged, not obeyed -------------------------------
rm -rf "$out/control"
start "$out/runner2.log" VORREK_TEST_IGNORE_STOP=1
send 999-stop $'command=stop\n'
wait_until 5 grep -q "999-stop.txt: stop ignored" "$out/runner2.log"
sleep 0.3
check "the ignored stop is processed and the runner still runs" sh -c "[ -f '$out/control/processed/999-stop.txt' ] && kill -0 $pid"
send 998-restart $'command=restart\n'
check "a restart still ends it" wait_until 10 ended
wait "$pid"
check "exit code 0" [ $? -eq 0 ]

echo "$failures failure(s); output in $out"
[ "$failures" -eq 0 ]
