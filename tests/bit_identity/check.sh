#!/bin/bash
# Bit-identity check of the solvers between two source trees, at -O0 and -O2.
#
#   tests/bit_identity/check.sh BEFORE_TREE [AFTER_TREE] [--large] [--within TOLERANCE]
#
# Builds the core of each tree at both levels (in build-identity/ under each
# tree), links solve-dump (this folder) against it and writes a project file of
# a generated grid for vek-solve; then runs every method over the benchmark
# projects and their variants, and vek-solve over the project file, and
# compares every printed line (vek-solve's timing line left out). All four
# printouts must be the same. AFTER_TREE defaults to this checkout. The
# printouts of BEFORE_TREE are kept in its build-identity/ and used again.
#
# With --within, solve-dump prints each grid's values summed up (--values)
# instead of a checksum of its bytes, and the printouts need only agree within
# the relative TOLERANCE (within.py): for a change that moves results in the
# last digits of float rounding, set against a tree before it.
# VEK_CCACHE_ENV, when set, names a file of compiler-cache settings to read
# first (ccache is used when it is installed).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
after_default="$(cd "$here/../.." && pwd)"
before="$(cd "${1:?usage: check.sh BEFORE_TREE [AFTER_TREE] [--large]}" && pwd)"
after="$after_default"
large=""
within=""
args=("${@:2}")
for ((k = 0; k < ${#args[@]}; ++k)); do
  a="${args[k]}"
  if [ "$a" = "--large" ]; then
    large="--large"
  elif [ "$a" = "--within" ]; then
    k=$((k + 1))
    within="${args[k]:?--within needs a tolerance}"
  else
    after="$(cd "$a" && pwd)"
  fi
done
values=""
[ -n "$within" ] && values="--values"
# A settings file for the compiler cache may be named by VEK_CCACHE_ENV.
if [ -n "${VEK_CCACHE_ENV:-}" ]; then source "$VEK_CCACHE_ENV"; fi
launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
out="$(mktemp -d)"
grid=200
[ -n "$large" ] && grid=1000

for tree in "$before" "$after"; do
  for level in O0 O2; do
    b="$tree/build-identity/$level"
    cmake -S "$tree" -B "$b" -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-$level" $launcher >/dev/null
    cmake --build "$b" -j4 --target vek-solve >/dev/null
    "$here/link_solve_dump.sh" "$b" "$tree" "$b/solve-dump" "$level"
  done
done

"$after/build-identity/O2/solve-dump" --write "$grid" "$out/generated.VEK"
n=0
for tree in "$before" "$after"; do
  for level in O0 O2; do
    n=$((n + 1))
    b="$tree/build-identity/$level"
    kept="$b/printout$large$values"
    if [ "$tree" = "$before" ] && [ -f "$kept.dump" ] && [ -f "$kept.solve" ]; then
      cp "$kept.dump" "$out/dump.$n"
      cp "$kept.solve" "$out/solve.$n"
    else
      "$b/solve-dump" $large $values >"$out/dump.$n"
      for m in bishop janbu spencer morgenstern-price; do
        echo "vek-solve $m"
        "$b/vek-solve" "$out/generated.VEK" --method "$m" 2>&1 | grep -v '^solve_seconds' || true
      done >"$out/solve.$n"
      if [ "$tree" = "$before" ]; then
        cp "$out/dump.$n" "$kept.dump"
        cp "$out/solve.$n" "$kept.solve"
      fi
    fi
    echo "$tree -$level: $(wc -l <"$out/dump.$n") lines of results, $(wc -l <"$out/solve.$n") of vek-solve"
  done
done

status=0
if [ -n "$within" ]; then
  for k in 2 3 4; do
    for kind in dump solve; do
      echo "$kind printout $k against printout 1 (before, -O0):"
      python3 "$here/within.py" "$out/$kind.1" "$out/$kind.$k" "$within" | tail -3 || status=1
    done
  done
  rm -rf "$out"
  exit $status
fi
for k in 2 3 4; do
  for kind in dump solve; do
    if ! cmp -s "$out/$kind.1" "$out/$kind.$k"; then
      echo "DIFFERENT: $kind printout $k differs from printout 1 (before, -O0):"
      diff "$out/$kind.1" "$out/$kind.$k" | head -20
      status=1
    fi
  done
done
[ $status = 0 ] && echo "IDENTICAL: every printed result the same before and after, at -O0 and -O2"
rm -rf "$out"
exit $status
