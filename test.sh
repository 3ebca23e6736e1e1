#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh              the Release build in build/, every test and the format check
#   ./test.sh --ci         what CI runs (.ci/run): first the sanitizer builds of the
#                          core tests (scripts/sanitizers.sh: ThreadSanitizer over the
#                          search, analysis and model tests; AddressSanitizer and
#                          UndefinedBehaviorSanitizer over the model, analysis, search
#                          and platform tests), then everything ./test.sh does; a
#                          sanitizer finding fails the run; the run's last lines say
#                          again how each sanitizer stage went and what failed
#   ./test.sh --sanitize   a build with AddressSanitizer and UndefinedBehaviorSanitizer
#                          in build-asan/, then every test program, window tests
#                          included; any finding fails its test (leaks are not
#                          looked for). VEK_JOBS limits the compilers run at once.
# The Release run also checks that every source is formatted as .clang-format
# says (scripts/check_format.sh), and ends with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
vek_install_packages
if [ "${1:-}" = "--sanitize" ]; then
  vek_build_sanitized
  cd build-asan
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${VEK_JOBS:-$(nproc)}" --timeout 1800
  exit 0
fi
status=0
failed=()
sanitizer_log=""
if [ "${1:-}" = "--ci" ]; then
  sanitizer_log="$(mktemp)"
  trap 'rm -f "$sanitizer_log"' EXIT
  scripts/sanitizers.sh 2>&1 | tee "$sanitizer_log" || { status=1; failed+=("the sanitizer builds"); }
fi
vek_build
# The sources as .clang-format writes them.
scripts/check_format.sh || { status=1; failed+=("the format check"); }
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600) ||
  { status=1; failed+=("the Release tests"); }
# The end of a long run is what is read first: it says again how the sanitizer
# stages went, and what failed in them, and which parts of the run failed.
if [ -n "$sanitizer_log" ]; then
  echo
  echo "test.sh: the sanitizer stages:"
  grep -E '^sanitizers: ' "$sanitizer_log" || true
  if [ "$status" -ne 0 ]; then
    grep -E -e '\*\*\*(Failed|Exception|Timeout|Not Run)' -e '(ERROR|WARNING): (Address|Thread|Undefined|Leak)Sanitizer' \
      -e 'runtime error:' -e 'error:' -e '^CMake Error' -e 'tests failed out of' "$sanitizer_log" | head -60 || true
  fi
fi
if [ "$status" -ne 0 ]; then
  echo "test.sh: failed: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')"
fi
exit "$status"
