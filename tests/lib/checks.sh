# The shell test scripts' common vocabulary, sourced by each: ok/FAIL lines
# with a failure count for the exit status, and small greps and waits.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
check() { # check <description> <command...>
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
has() { grep -qF -- "$2" "$1" 2>/dev/null; }
count() { grep -cF -- "$2" "$1" 2>/dev/null || true; }
# Z:\ is the root of the Unix file system in wine.
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
# wait_until <seconds> <command...>: polls every 0.1 s.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}
