#!/bin/bash
# Compiles solve-dump (this folder) against a build's core libraries: one
# library (libvek_core.a) in older trees, one for each area in newer ones.
#
#   tests/bit_identity/link_solve_dump.sh BUILD_DIR SOURCE_TREE OUT [LEVEL]
#
# LEVEL is the optimisation level (O0, O2; O2 by default). SOURCE_TREE gives
# the headers the build was made from.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: link_solve_dump.sh BUILD_DIR SOURCE_TREE OUT [LEVEL]}"
tree="${2:?usage: link_solve_dump.sh BUILD_DIR SOURCE_TREE OUT [LEVEL]}"
out="${3:?usage: link_solve_dump.sh BUILD_DIR SOURCE_TREE OUT [LEVEL]}"
level="${4:-O2}"
core=()
if [ -f "$build/libvek_model.a" ]; then
  for lib in "$build"/libvek_*.a; do
    case "$lib" in *_ui.a | *test* | */libvek_core.a) ;; *) core+=("$lib") ;; esac
  done
else
  core=("$build/libvek_core.a")
fi
# The libraries the build links its core with, as its cache names them (newer
# trees take the digests of the data a result read from xxHash).
libs=()
if [ -f "$build/CMakeCache.txt" ]; then
  xxhash="$(sed -n 's/^XXHASH_LIBRARY:FILEPATH=//p' "$build/CMakeCache.txt")"
  if [ -n "$xxhash" ]; then libs+=("$xxhash"); fi
fi
g++ -std=c++20 "-$level" -ffp-contract=off -fno-fast-math -I"$tree/src" -I"$here/../../bench" \
  "$here/solve_dump.cpp" -Wl,--start-group "${core[@]}" -Wl,--end-group "${libs[@]}" -o "$out"
