#!/usr/bin/env bash
# Builds the toolkit-free core alone (no Qt looked for) and runs its tests: the libraries, their
# tests and ornifex-convert must keep building without the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build-core -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORNIFEX_WERROR=ON -DORNIFEX_BUILD_TESTS=ON \
  -DORNIFEX_WITH_QT=OFF
# Nothing built here may link the toolkit.
for program in build-core/bin/*; do
  if [ -f "$program" ] && [ -x "$program" ] && ldd "$program" 2>/dev/null | grep -q libQt; then
    echo "$program links Qt" >&2
    exit 1
  fi
done
ctest --test-dir build-core -j"$(nproc)" --output-on-failure --timeout 900
