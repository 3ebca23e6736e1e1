#!/bin/bash
# Whole runs of vek-search set against one thread, as ratios measured in one
# run (the runs alternate, so that both see the machine as it is in the same
# minute; medians of ROUNDS each).
#
#   bench/search_goals.sh BUILD_DIR [ROUNDS]
#
# 1. examples/search-3d.VEK, the grid and the automatic search: the default
#    run (as many threads as the work pays for) against --threads 1.
# 2. A generated project of 1000 x 1000 nodes with 51 surfaces (49 layers, a
#    water table and the sliding surface) whose grid search has 3 x 3
#    centres (few centres, large trials): --threads 8 against --threads 1.
# For each: the median whole run (start to exit) and peak memory of both, and
# their ratios (speed: one thread's time over the other's; memory: the other's
# peak over one thread's). The summaries of both runs are compared too.
set -euo pipefail
build="$(cd "${1:?usage: search_goals.sh BUILD_DIR [ROUNDS]}" && pwd)"
rounds="${2:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
src="$here/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$src/tests/bit_identity/link_solve_dump.sh" "$build" "$src" "$work/solve-dump"
"$work/solve-dump" --write 1000 "$work/generated.VEK" 49 3

# "seconds kilobytes" of one whole run; its summary goes to $work/summary-$tag.
one_run() {  # tag command...
  local tag="$1"
  shift
  local start end kb
  start="$(date +%s.%N)"
  kb="$( { /usr/bin/time -f '%M' "$@" --summary "$work/summary-$tag" >/dev/null; } 2>&1 | tail -1)"
  end="$(date +%s.%N)"
  awk -v s="$start" -v e="$end" -v k="$kb" 'BEGIN { printf "%.3f %s\n", e - s, k }'
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

compare() {  # name file kind threads
  local name="$1" file="$2" kind="$3" threads="$4"
  local one="$work/one" many="$work/many"
  : >"$one"
  : >"$many"
  for ((r = 1; r <= rounds; ++r)); do
    one_run one "$build/vek-search" "$file" "--$kind" --threads 1 >>"$one"
    if [ "$threads" = default ]; then
      one_run many "$build/vek-search" "$file" "--$kind" >>"$many"
    else
      one_run many "$build/vek-search" "$file" "--$kind" --threads "$threads" >>"$many"
    fi
  done
  local t1 tn m1 mn same
  t1="$(cut -d' ' -f1 "$one" | median)"
  tn="$(cut -d' ' -f1 "$many" | median)"
  m1="$(cut -d' ' -f2 "$one" | median)"
  mn="$(cut -d' ' -f2 "$many" | median)"
  same=differ
  cmp -s "$work/summary-one" "$work/summary-many" && same=same
  awk -v n="$name" -v t="$threads" -v t1="$t1" -v tn="$tn" -v m1="$m1" -v mn="$mn" -v s="$same" 'BEGIN {
    printf "%-24s one thread %7.3f s %8d KB   %s threads %7.3f s %8d KB   speed %.2fx  memory %.2fx  summaries %s\n",
      n, t1, m1, t, tn, mn, t1 / tn, mn / m1, s }'
}

compare "search-3d grid" "$src/examples/search-3d.VEK" grid default
compare "search-3d auto" "$src/examples/search-3d.VEK" auto default
compare "generated 1000x1000 grid" "$work/generated.VEK" grid 8
