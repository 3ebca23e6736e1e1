#!/bin/bash
# The printed results of two builds set side by side within a relative
# tolerance (for a change that may move results in the last digits of float
# rounding, where check.sh asks for identical bits).
#
#   tests/bit_identity/compare_runs.sh BEFORE_BUILD AFTER_BUILD [TOLERANCE]
#
# Each build directory holds vek-solve and vek-search. Runs vek-solve by every
# method over examples/*.VEK and over a generated 200 x 200 project (written by
# the after build's solve-dump, which this script compiles against the build's
# core libraries), and vek-search's grid and automatic
# searches (Bishop and Spencer) over examples/search-3d.VEK and the generated
# project; then compares the printouts with within.py (default 1e-5).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tree="$(cd "$here/../.." && pwd)"
before="$(cd "${1:?usage: compare_runs.sh BEFORE_BUILD AFTER_BUILD [TOLERANCE]}" && pwd)"
after="$(cd "${2:?usage: compare_runs.sh BEFORE_BUILD AFTER_BUILD [TOLERANCE]}" && pwd)"
tol="${3:-1e-5}"
out="$(mktemp -d)"
"$here/link_solve_dump.sh" "$after" "$tree" "$out/solve-dump"
"$out/solve-dump" --write 200 "$out/generated.VEK"
for side in before after; do
  b="$before"
  [ "$side" = after ] && b="$after"
  for f in "$tree"/examples/*.VEK "$out/generated.VEK"; do
    for m in bishop janbu spencer morgenstern-price; do
      echo "vek-solve $(basename "$f") $m"
      "$b/vek-solve" "$f" --method "$m" 2>&1 | grep -v '_seconds\|_per_second' || true
    done
  done >"$out/solve.$side"
  for f in "$tree/examples/search-3d.VEK" "$out/generated.VEK"; do
    for kind in --grid --auto; do
      for m in bishop spencer; do
        echo "vek-search $(basename "$f") $kind $m"
        "$b/vek-search" "$f" "$kind" --method "$m" --threads 1 2>&1 | grep -v '_seconds\|_per_second' || true
      done
    done
  done >"$out/search.$side"
done
status=0
for kind in solve search; do
  echo "== $kind"
  python3 "$here/within.py" "$out/$kind.before" "$out/$kind.after" "$tol" || status=1
done
rm -rf "$out"
exit $status
