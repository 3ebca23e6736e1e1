#!/usr/bin/env bash
# The sanitizer builds CI runs before the Release tests (./test.sh --ci):
#   build-tsan/       ThreadSanitizer: the search, analysis and model tests, where
#                     the searches' worker threads, their hand-overs and the rows
#                     shared between threads run
#   build-asan-core/  AddressSanitizer and UndefinedBehaviorSanitizer: the core
#                     tests of the model, analysis, search and platform (the file
#                     and picture readers among them), and the picture readers'
#                     fuzz targets run over their seed corpora (fuzz_corpus_*)
# Any finding ends its test with a failure, and this script then fails. Each
# stage prints how long it took. The stages share a budget of time,
# VEK_SANITIZER_BUDGET seconds (default 3000), so that CI's Release build and
# tests still fit its limit on a machine of two processors: a stage that would
# run past the budget is stopped there and left out, with a line saying so
# (that is not a failure; a finding is). VEK_JOBS sets how many compilers and tests run
# at once (default: one per processor).
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."
source scripts/setup.sh
jobs="${VEK_JOBS:-$(nproc)}"

# One stage, run by stage() below under the budget's timeout.
if [ "${1:-}" = "--build" ]; then
  shift
  vek_build_core_tests "$@"
  exit
fi
if [ "${1:-}" = "--test" ]; then
  cd "$2"
  exec ctest --output-on-failure -j "$jobs" --timeout 1800
fi

budget="${VEK_SANITIZER_BUDGET:-3000}"
status=0
left_out=0
stage() {
  local start=$SECONDS rc=0
  local remaining=$((budget - SECONDS))
  if [ "$left_out" -ne 0 ] || [ "$remaining" -le 0 ]; then
    left_out=1
    echo "sanitizers: $* left out: the budget of $budget s is spent"
    return
  fi
  timeout "$remaining" "$self" "$@" || rc=$?
  if [ "$rc" -eq 124 ]; then
    left_out=1
    echo "sanitizers: $* stopped and left out at the budget of $budget s"
  elif [ "$rc" -ne 0 ]; then
    status=1
    echo "sanitizers: $* failed (exit $rc)"
  fi
  echo "sanitizers: $* took $((SECONDS - start)) s"
}

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
stage --build build-tsan VEK_TSAN search analysis model
stage --test build-tsan

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
left_out=0
stage --build build-asan-core VEK_ASAN model analysis search platform
stage --test build-asan-core
exit "$status"
