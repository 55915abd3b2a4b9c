#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (Debian 12's, version 14) makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/prepare.sh
kovra_install_packages clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
