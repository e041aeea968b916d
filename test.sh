#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server, and runs every test:
# the database tests once on SQLite and once on that server.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/common.sh"

install_missing_packages
build_project

trap stop_test_postgres EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_test_postgres

cd "$ROOT/build"
# Two tests more than the cores: a database test spends much of its time waiting for the server (or
# the server for it), and a window test for its window; with one test per core the cores idle a
# third of the time.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(( $(nproc) + 2 ))" "$@"
