#!/usr/bin/env bash
# Runs every test executable with its test functions in reverse order, and each test function
# alone, on SQLite and on a private PostgreSQL server (the database tests): a test that needs what
# another test left behind, or that leaves something behind for the next, fails here. Builds first,
# as test.sh does. Not part of test.sh (it starts every executable a few hundred times).
#   scripts/tests-alone.sh            every executable
#   scripts/tests-alone.sh REGEX      the executables whose name (test_<area>_<name>) matches
# Prints one line per failed run and its failures; the logs stay in the folder it names. Exits 3
# when every run passed but no PostgreSQL server could start (the database tests ran on SQLite only).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/common.sh"

FILTER="${1:-.}"

install_missing_packages
build_project >/dev/null

trap stop_test_postgres EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_test_postgres
# Without a server the database tests' PostgreSQL runs would only skip: they are not run, and the
# summary says so.
PG_RUNS=yes
if [ -z "${PAYROLL_TEST_PG:-}" ]; then
  PG_RUNS=""
fi

LOGS="$(mktemp -d /tmp/quorvel-alone.XXXXXX)"
JOBS="$LOGS/jobs"
: >"$JOBS"

# The test functions of an executable, in their order (QtTest's -functions prints "name()" lines).
functions_of() {
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$1" -functions 2>/dev/null | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)()$/\1/p'
}

for exe in "$ROOT"/build/tests/test_*; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  name="$(basename "$exe")"
  [[ "$name" =~ $FILTER ]] || continue
  mapfile -t funcs < <(functions_of "$exe")
  [ ${#funcs[@]} -gt 0 ] || { say "$name lists no test functions"; exit 1; }
  backends=(none)
  if [[ "$name" == *_dbtest ]]; then
    backends=(sqlite)
    if [ -n "$PG_RUNS" ]; then
      backends+=(pg)
    fi
  fi
  reversed=()
  for ((i = ${#funcs[@]} - 1; i >= 0; i--)); do
    reversed+=("${funcs[$i]}")
  done
  for backend in "${backends[@]}"; do
    printf '%s\t%s\t%s\t%s\n' "$exe" "$backend" "reverse" "${reversed[*]}" >>"$JOBS"
    for f in "${funcs[@]}"; do
      printf '%s\t%s\t%s\t%s\n' "$exe" "$backend" "alone:$f" "$f" >>"$JOBS"
    done
  done
done

# One run: the executable with the functions given, in a settings and data folder of its own (as
# ctest gives each test), on the backend named.
run_job() {
  local exe backend label functions
  IFS=$'\t' read -r exe backend label functions <<<"$1"
  local name log home
  name="$(basename "$exe")"
  log="$LOGS/$name.$backend.${label//[^A-Za-z0-9_.-]/_}.log"
  home="$(mktemp -d "$LOGS/home.XXXXXX")"
  local env=(QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data")
  if [ "$backend" != none ]; then
    env+=(PAYROLL_TEST_BACKEND="$backend")
  fi
  local rc=0
  # shellcheck disable=SC2086 # the function names are separate arguments
  (cd "$home" && env "${env[@]}" timeout 900 "$exe" $functions) >"$log" 2>&1 || rc=$?
  rm -rf "$home"
  if [ "$rc" -eq 0 ]; then
    rm -f "$log"
    return 0
  fi
  printf 'FAILED %s %s %s: exit %s; %s\n' "$name" "$backend" "$label" "$rc" "$(grep -o 'Totals:.*' "$log" || echo 'no totals')"
  grep -E '^(FAIL!|QFATAL)|Caught unhandled|terminate called' "$log" | head -n 5 | sed 's/^/    /'
  return 0
}
export -f run_job
export LOGS

say "$(wc -l <"$JOBS") runs; logs of the failed ones in $LOGS"
failures="$LOGS/failures"
tr '\n' '\0' <"$JOBS" | xargs -0 -P "$(nproc)" -I{} bash -c 'run_job "$1"' _ {} | tee "$failures"
if [ -s "$failures" ]; then
  say "$(grep -c '^FAILED' "$failures") runs failed."
  exit 1
fi
if [ -z "$PG_RUNS" ]; then
  say "Every run passed on SQLite; no PostgreSQL server could start, so no database test ran on PostgreSQL."
  exit 3
fi
say "Every run passed."
