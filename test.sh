#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/prepare.sh
source scripts/test_server.sh
kovra_install_packages "${KOVRA_TEST_PACKAGES[@]}"
kovra_build -DBUILD_TESTING=ON
# The tests of the server data database run against a throw-away cluster, stopped whatever happens.
trap kovra_stop_test_server EXIT
kovra_start_test_server || {
  echo "The test PostgreSQL server did not start." >&2
  exit 1
}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
