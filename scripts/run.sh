#!/usr/bin/env bash
# Installs what is missing, builds Ornifex and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DORNIFEX_BUILD_TESTS=OFF
exec build/bin/ornifex "$@"
