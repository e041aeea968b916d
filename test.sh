#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server, and runs every test:
# the database tests once on SQLite and once on that server.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/common.sh"

install_missing_packages
build_project

PG_DIR=""
PG_BIN=""
as_pg_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_postgres() {
  if [ -n "$PG_DIR" ] && [ -d "$PG_DIR" ]; then
    if [ -f "$PG_DIR/data/postmaster.pid" ]; then
      as_pg_user "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$PG_DIR"
  fi
}
trap stop_postgres EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_postgres() {
  PG_BIN="/usr/lib/postgresql/15/bin"
  if [ ! -x "$PG_BIN/initdb" ]; then
    PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  fi
  if [ -z "$PG_BIN" ] || [ ! -x "$PG_BIN/initdb" ]; then
    say "No PostgreSQL server programs found; the PostgreSQL runs of the database tests will be skipped."
    return 0
  fi
  PG_DIR="$(mktemp -d /tmp/quorvel-pg.XXXXXX)"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$PG_DIR"
  fi
  as_pg_user "$PG_BIN/initdb" -D "$PG_DIR/data" -U payroll --auth=trust --encoding=UTF8 --locale=C \
    >"$PG_DIR/initdb.log" 2>&1 || { say "initdb failed:"; cat "$PG_DIR/initdb.log" >&2; return 1; }
  as_pg_user "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
    -o "-k $PG_DIR -c listen_addresses= -p 5432 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { say "The PostgreSQL test server did not start:"; cat "$PG_DIR/server.log" >&2; return 1; }
  export PAYROLL_TEST_PG="host=$PG_DIR port=5432 user=payroll dbname=postgres"
}

start_postgres

cd "$ROOT/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
