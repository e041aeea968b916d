# Shared by run.sh, test.sh and scripts/tests-alone.sh: install what is missing, configure and build
# into build/, and start a private PostgreSQL server for the tests. Sourced, not run; expects ROOT to be
# the project folder.

# libminizip-dev: the workbook export is completed through it, and the tests read it back through it.
# clang: the compiler of a new build/ (see build_project).
PACKAGES=(g++ clang cmake ninja-build qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql postgresql
          libsodium-dev libxlsxwriter-dev libshp-dev libfreexl-dev libsqlite3-dev libpq-dev fonts-dejavu-core
          libminizip-dev)

say() { printf '%s\n' "$*" >&2; }

install_missing_packages() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
      sudo=(sudo)
    else
      say "These packages are missing and cannot be installed without root rights:"
      say "  ${missing[*]}"
      say "Install them (as root: apt-get install ${missing[*]}) and run this again."
      return 1
    fi
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    say "apt-get is not available; install these packages by hand: ${missing[*]}"
    return 1
  fi
  say "Installing: ${missing[*]}"
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null \
     || ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null; then
    say "Installing the packages failed: ${missing[*]}"
    say "Check the package sources and network, then run this again."
    return 1
  fi
}

# A new build/ is compiled with clang++: it compiles the test programs in far less time than GCC
# (most of a test's compile is the toolkit's headers, which clang's precompiled header loads lazily).
# Any C++20 compiler builds the program: configure build/ yourself to use another.
build_project() {
  local build="$ROOT/build"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ >/dev/null \
      || return 1
  fi
  cmake --build "$build" -- -j"$(nproc)" "$@"
}

# The private PostgreSQL server of a test run: a temporary folder, a unix socket only, no network
# port. start_test_postgres exports PAYROLL_TEST_PG for the tests (or leaves it unset, with a word,
# when no server programs are installed); stop_test_postgres removes the server again (call it from
# an EXIT trap).
PG_DIR=""
PG_BIN=""

as_pg_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_test_postgres() {
  if [ -n "$PG_DIR" ] && [ -d "$PG_DIR" ]; then
    if [ -f "$PG_DIR/data/postmaster.pid" ]; then
      as_pg_user "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$PG_DIR"
  fi
}

start_test_postgres() {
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
