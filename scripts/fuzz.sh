#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the libFuzzer targets in build-fuzz with clang and runs each for the
# given time (30 by default), all at once, on a copy of its seeds. Fails when any finds a crash;
# the input that crashed is kept in build-fuzz/crashes/<target>/, the whole output beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
targets=(DetectFileFormatFuzz CatalogueFuzz ToolCommandLineFuzz ReplyFuzz ToolParamsFuzz PictureHeaderFuzz)

cc= cxx=
for suffix in "" -14; do
  if command -v "clang++$suffix" >/dev/null && command -v "clang$suffix" >/dev/null; then
    cc=clang$suffix cxx=clang++$suffix
    break
  fi
done
if [ -z "$cxx" ]; then
  echo "fuzz: no clang found (scripts/install-deps.sh installs it); fuzzers not run"
  exit 1
fi

dir=build-fuzz
generator=()
[ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
CC=$cc CXX=$cxx cmake -S . -B "$dir" "${generator[@]}" -DORNIFEX_FUZZ=ON -DORNIFEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target fuzzers -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"
for t in "${targets[@]}"; do
  # The run grows its corpus in a copy, so the kept seeds stay a handful of files.
  cp -r "fuzz/corpus/$t" "$work/$t"
  rm -rf "$dir/crashes/$t"
  mkdir -p "$dir/crashes/$t"
  # Run from its crash folder, where libFuzzer leaves the input that crashed.
  ( cd "$dir/crashes/$t"
    rc=0
    TMPDIR="$work/tmp" "../../bin/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      "$work/$t" >fuzz.log 2>&1 || rc=$?
    echo "$rc" >"$work/$t.rc" ) &
done
wait

failed=0
for t in "${targets[@]}"; do
  log=$dir/crashes/$t/fuzz.log
  rc=$(cat "$work/$t.rc")
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$done_line")
  if [ "$rc" = 0 ]; then
    echo "$t: ok, ${execs:-?} execs in ${seconds}s, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"
    rm -rf "$dir/crashes/$t"
  else
    failed=1
    summary=$(grep -m1 -E 'SUMMARY|ERROR: libFuzzer|==ERROR' "$log" || echo "exit status $rc")
    echo "$t: FAILED ($summary); input and log in $dir/crashes/$t/"
  fi
done
exit "$failed"
