#!/bin/bash
# One search trial's cost in two builds, side by side.
#
#   bench/trial_cost_ratio.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [FILTER]
#
# Runs BM_TrialCost (or the benchmarks FILTER names) of each build's vek_bench
# in turn, ROUNDS times (default 7), so that both meet the same load, and
# prints for every benchmark the median CPU time of each build and their ratio
# (before / after: above 1, the after build is faster).
set -euo pipefail
before="${1:?usage: trial_cost_ratio.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [FILTER]}"
after="${2:?usage: trial_cost_ratio.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [FILTER]}"
rounds="${3:-7}"
filter="${4:-^BM_TrialCost/}"
out="$(mktemp -d)"
for r in $(seq 1 "$rounds"); do
  for side in before after; do
    dir="$before"
    [ "$side" = after ] && dir="$after"
    "$dir/vek_bench" --benchmark_filter="$filter" --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null |
      awk -F, -v side="$side" '/^"BM_/ { gsub(/"/, "", $1); print side, $1, $4 }' >>"$out/times"
  done
done
python3 - "$out/times" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    side, name, cpu = line.split()
    times.setdefault(name, {}).setdefault(side, []).append(float(cpu))
print(f"{'benchmark':28} {'before':>10} {'after':>10} {'ratio':>7}")
for name, t in times.items():
    b, a = statistics.median(t['before']), statistics.median(t['after'])
    print(f"{name:28} {b:10.1f} {a:10.1f} {b / a:7.2f}")
PY
rm -rf "$out"
