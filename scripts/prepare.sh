#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds into build/. Sourced by run.sh and test.sh.
set -euo pipefail

KOVRA_PACKAGES=(cmake make gcc g++ pkg-config qt6-base-dev libqt6sql6-sqlite qt6-charts-dev qt6-translations-l10n
  libsodium-dev libzip-dev libpugixml-dev libxlsxwriter-dev mdbtools-dev
  fonts-ipafont-gothic python3-openpyxl libboost-math-dev libsqlite3-dev libqt6sql6-psql)
# Only the tests need these: an office program that must open the workbooks we write, poppler to read
# the pages it prints, Calibri's metrics (Carlito), the templates' font, so that it prints them as Excel
# does, and a PostgreSQL server for the throw-away cluster of the server data database's tests.
KOVRA_TEST_PACKAGES=(libreoffice-calc-nogui poppler-utils fonts-crosextra-carlito postgresql-15)

# Installs KOVRA_PACKAGES and the packages named as arguments, those that are missing.
kovra_install_packages() {
  local missing=()
  for package in "${KOVRA_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds into build/; the arguments are configure options of the caller (run.sh leaves the
# test programs out). KOVRA_CMAKE_ARGS: further options, e.g. -DCMAKE_COMPILE_WARNING_AS_ERROR=ON in CI.
kovra_build() {
  # shellcheck disable=SC2086 # the options are meant to split into words
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" ${KOVRA_CMAKE_ARGS:-} >/dev/null
  cmake --build build -j"$(nproc)"
}
