#!/usr/bin/env bash
# Fuzzes the picture readers with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer: builds the fuzz targets (tests/fuzz/fuzz_KIND.cpp)
# with clang in build-fuzz/ (the readers' code instrumented for coverage), then
# runs each for SECONDS seconds, starting from its seed corpus
# (tests/fuzz/corpus/KIND, only read) and keeping what it finds new in
# build-fuzz/corpus/KIND. A finding ends that target's run and leaves its input
# in build-fuzz/findings/KIND (crash-*, leak-*, timeout-*, oom-*); the script
# then fails. Add a finding that was mended to the seed corpus: ctest runs
# every seed through its reader (fuzz_corpus_KIND). The kind bmp_qt holds the
# BMP reader to the window system's (Qt's): it starts from the BMP seeds and
# keeps what it finds new in build-fuzz/corpus/bmp_qt; a file where the two
# differ is a finding. A run that holds more than 1200 MB (a reader past its
# budget of 1024 MB) stops as out of memory, a finding too; but png's, whose
# reference reader needs more, stops past 4096 MB.
#   scripts/fuzz.sh [SECONDS] [KIND...]     (default: 60 seconds; png bmp gif tiff jpeg bmp_qt)
# Needs clang and its fuzzer runtime (Debian: clang, libclang-rt-dev); VEK_JOBS
# sets how many compilers run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
kinds=("$@")
if [ ${#kinds[@]} -eq 0 ]; then kinds=(png bmp gif tiff jpeg bmp_qt); fi
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DVEK_ASAN=ON -DVEK_TEST_ONLY=platform \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
if ! grep -q '^VEK_HAVE_LIBFUZZER:INTERNAL=1' build-fuzz/CMakeCache.txt; then
  echo "fuzz: clang has no fuzzer runtime here (Debian: libclang-rt-dev)" >&2
  exit 1
fi
targets=()
for k in "${kinds[@]}"; do targets+=("fuzz_$k"); done
cmake --build build-fuzz -j "${VEK_JOBS:-$(nproc)}" --target "${targets[@]}"
# The freed memory AddressSanitizer holds back to catch its use (256 MB unless
# told) kept to 64 MB, so that what a run holds is what the reader holds: a
# picture read within its budget with the fuzzer's own memory beside it, a
# 16384 x 16384 JPEG's 768 MB of coefficients among them, stays under 1200 MB.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for k in "${kinds[@]}"; do
  mkdir -p "build-fuzz/corpus/$k" "build-fuzz/findings/$k"
  seeds="tests/fuzz/corpus/${k%_qt}"
  # A reader keeps within 1024 MB while it reads a picture: the run stops as
  # out of memory past a little more than that (the program's own state, and
  # the sanitizer's). The PNG target's reference reader (libpng alone)
  # allocates whatever a text chunk declares, 2 GB for one of the seeds: its
  # runs have room for that, so a PNG reader going past the budget does not
  # stop them (the budget tests and the corpus replay judge it).
  limit=1200
  if [ "$k" = png ]; then
    limit=4096
    echo "fuzz: png runs with $limit MB, for its reference reader (libpng alone)"
  fi
  echo "fuzz: $k for $seconds s, stopped past $limit MB"
  if ! "build-fuzz/fuzz_$k" -max_total_time="$seconds" -timeout=60 -rss_limit_mb="$limit" -malloc_limit_mb="$limit" \
    -max_len=262144 -artifact_prefix="build-fuzz/findings/$k/" -print_final_stats=1 \
    "build-fuzz/corpus/$k" "$seeds" 2>"build-fuzz/fuzz_$k.log"; then
    echo "fuzz: $k found something: build-fuzz/findings/$k, build-fuzz/fuzz_$k.log" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE' "build-fuzz/fuzz_$k.log" || true
done
exit "$status"
