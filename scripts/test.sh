#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORNIFEX_WERROR=ON -DORNIFEX_BUILD_TESTS=ON
ctest --test-dir build-test -j"$(nproc)" --output-on-failure --timeout 900
