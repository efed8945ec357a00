#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan in build-asan (warnings as errors) and runs the whole
# test suite there. Any report fails the run, also one from a program that a test starts and whose failure
# the test expects: ASan's and LeakSanitizer's go to build-asan/sanitizer-reports/, which must stay empty;
# UBSan's (it writes to stderr only, beside ASan in a GCC build) are looked for in the tests' output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORNIFEX_SANITIZE=ON -DORNIFEX_WERROR=ON \
  -DORNIFEX_BUILD_TESTS=ON

reports=$PWD/build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:log_path=$reports/asan
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

rc=0
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure --timeout 900 || rc=$?
if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  echo "test-sanitized: AddressSanitizer reported the above"
  rc=1
fi
# Every test's output, passed or not, is in ctest's log.
if grep -n -A12 ' runtime error: ' build-asan/Testing/Temporary/LastTest.log; then
  echo "test-sanitized: UBSan reported the above"
  rc=1
fi
exit "$rc"
