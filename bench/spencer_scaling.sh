#!/bin/bash
# A grid search by Spencer's method on the large generated project, on N
# threads against one: whole runs (start to exit) and peak memory, alternating.
#
#   bench/spencer_scaling.sh BUILD_DIR [THREADS] [ROUNDS] [ONE_CPU] [MANY_CPUS]
#
# THREADS defaults to 8 and ROUNDS to 5. ONE_CPU and MANY_CPUS, when given, pin
# the one-thread runs and the THREADS-thread runs (taskset lists, e.g. 7 and
# 5-7), so that a measurement can keep off processors busy with other work.
# The project: 1000 x 1000 nodes, 51 surfaces, a grid search of 3 x 3 centres
# (tests/bit_identity/solve_dump.cpp --write 1000 FILE 49 3). Prints every run
# with the load average at its start, then the medians, the speed-up (one
# thread's median over the other's), the speed-up per thread, the memory ratio
# and whether every summary is the same byte for byte.
set -euo pipefail
build="$(cd "${1:?usage: spencer_scaling.sh BUILD_DIR [THREADS] [ROUNDS] [ONE_CPU] [MANY_CPUS]}" && pwd)"
threads="${2:-8}"
rounds="${3:-5}"
one_cpu="${4:-}"
many_cpus="${5:-}"
here="$(cd "$(dirname "$0")" && pwd)"
src="$here/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$src/tests/bit_identity/link_solve_dump.sh" "$build" "$src" "$work/solve-dump"
"$work/solve-dump" --write 1000 "$work/generated.VEK" 49 3

pin() {  # cpus command...
  local cpus="$1"
  shift
  if [ -n "$cpus" ]; then taskset -c "$cpus" "$@"; else "$@"; fi
}

one_run() {  # tag round threads cpus
  local tag="$1" round="$2" n="$3" cpus="$4" load start end kb
  load="$(cut -d' ' -f1 /proc/loadavg)"
  start="$(date +%s.%N)"
  kb="$( { pin "$cpus" /usr/bin/time -f '%M' "$build/vek-search" "$work/generated.VEK" --grid --method spencer \
    --threads "$n" --summary "$work/summary-$tag-$round" >/dev/null; } 2>&1 | tail -1)"
  end="$(date +%s.%N)"
  awk -v t="$tag" -v r="$round" -v s="$start" -v e="$end" -v k="$kb" -v l="$load" \
    'BEGIN { printf "%s %d %.3f %s %s\n", t, r, e - s, k, l }' | tee -a "$work/runs"
}

: >"$work/runs"
for ((r = 1; r <= rounds; ++r)); do
  if ((r % 2)); then
    one_run one "$r" 1 "$one_cpu"
    one_run many "$r" "$threads" "$many_cpus"
  else
    one_run many "$r" "$threads" "$many_cpus"
    one_run one "$r" 1 "$one_cpu"
  fi
done

same=same
for f in "$work"/summary-*; do cmp -s "$work/summary-one-1" "$f" || same=differ; done
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
t1="$(awk '$1 == "one" { print $3 }' "$work/runs" | median)"
tn="$(awk '$1 == "many" { print $3 }' "$work/runs" | median)"
m1="$(awk '$1 == "one" { print $4 }' "$work/runs" | median)"
mn="$(awk '$1 == "many" { print $4 }' "$work/runs" | median)"
awk -v n="$threads" -v t1="$t1" -v tn="$tn" -v m1="$m1" -v mn="$mn" -v s="$same" 'BEGIN {
  printf "Spencer grid search, generated 1000x1000x49: one thread %.2f s %d KB, %d threads %.2f s %d KB\n", t1, m1, n, tn, mn
  printf "speed-up %.2fx (%.2f per thread), memory %.2fx, summaries %s\n", t1 / tn, t1 / tn / n, mn / m1, s }'
