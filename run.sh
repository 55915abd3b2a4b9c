#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder build/dist/ on the first run
# (databases with demo data) and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/prepare.sh
kovra_install_packages
kovra_build -DBUILD_TESTING=OFF

dist=build/dist
if [ ! -f "$dist/VARAVIDA4_VE.rivoz" ]; then
  "$dist/kovra-admin" init
  "$dist/kovra-admin" demo 3000
else
  "$dist/kovra-admin" init >/dev/null
fi
exec "$dist/kovra"
