# Shared by run.sh and test.sh: install what is missing, then configure and build into build/.
# Sourced, not run; expects ROOT to be the project folder.

PACKAGES=(g++ cmake ninja-build qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql postgresql
          libsodium-dev libxlsxwriter-dev libshp-dev libfreexl-dev libsqlite3-dev libpq-dev fonts-dejavu-core)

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

build_project() {
  local build="$ROOT/build"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  fi
  cmake --build "$build" -- -j"$(nproc)" "$@"
}
