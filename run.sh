#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/common.sh"

install_missing_packages
build_project
# Without arguments the program opens on the demo hospital: it is made only in a database nobody has
# worked in yet (no employees, no users); a database in use is opened as it is.
if [ $# -eq 0 ]; then
  set -- --demo
fi
exec "$ROOT/build/quorvel" "$@"
