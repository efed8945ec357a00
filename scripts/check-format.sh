#!/usr/bin/env bash
# Fails, naming the files, when clang-format (with the root .clang-format) would change any tracked
# C++ source or header. `git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i` applies it.
set -euo pipefail
cd "$(dirname "$0")/.."

format=
for name in clang-format clang-format-14; do
  if command -v "$name" >/dev/null; then
    format=$name
    break
  fi
done
if [ -z "$format" ]; then
  echo "check-format: clang-format not found (apt-get install clang-format)" >&2
  exit 1
fi
# A broken .clang-format would otherwise show up as every file being unformatted.
"$format" --style=file --dump-config >/dev/null </dev/null

unformatted=()
while IFS= read -r -d '' file; do
  if ! "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(git ls-files -z '*.cpp' '*.h')

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} files are not formatted as .clang-format says:"
  printf '  %s\n' "${unformatted[@]}"
  echo "check-format: git ls-files -z '*.cpp' '*.h' | xargs -0 $format -i"
  exit 1
fi
echo "check-format: every tracked .cpp and .h file is formatted"
