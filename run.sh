#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/common.sh"

install_missing_packages
build_project
# The first start without arguments opens on the demo hospital (it is made only into an empty data
# folder; an existing database is opened as it is).
if [ $# -eq 0 ]; then
  set -- --demo
fi
exec "$ROOT/build/quorvel" "$@"
