#!/usr/bin/env bash
# build.sh BUILD_DIR [cmake options...]: configures once, then builds with every core.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
generator=()
[ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$dir" "${generator[@]}" "$@"
cmake --build "$dir" -j"$(nproc)"
