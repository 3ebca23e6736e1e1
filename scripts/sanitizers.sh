#!/usr/bin/env bash
# The sanitizer builds CI runs before the Release tests (./test.sh --ci):
#   build-tsan/       ThreadSanitizer: the search, analysis and model tests, where
#                     the searches' worker threads, their hand-overs and the rows
#                     shared between threads run
#   build-asan-core/  AddressSanitizer and UndefinedBehaviorSanitizer: the core
#                     tests of the model, analysis, search and platform (the file
#                     and picture readers among them)
# Any finding ends its test with a failure, and this script then fails. Each
# stage prints how long it took. VEK_JOBS sets how many compilers and tests run
# at once (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
jobs="${VEK_JOBS:-$(nproc)}"
status=0
stage() {
  local start=$SECONDS
  "$@" || status=1
  echo "sanitizers: $* took $((SECONDS - start)) s"
}
run_tests() {
  local dir="$1"
  shift
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 1800 "$@")
}

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
stage vek_build_core_tests build-tsan VEK_TSAN search analysis model
stage run_tests build-tsan

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
stage vek_build_core_tests build-asan-core VEK_ASAN model analysis search platform
stage run_tests build-asan-core
exit "$status"
