#!/bin/bash
# How much faster a search runs on every processor than on one.
#
#   bench/search_scaling.sh BUILD_DIR PROJECT_FILE [ROUNDS]
#
# On a machine whose processors do not run equally fast (a virtual machine
# whose processors share their cores with other guests, say), "one thread"
# depends on the processor it lands on. So every one-thread run here is pinned
# (taskset) to each processor in turn, and an all-thread run follows each,
# so that both see the machine as it is in the same minute. Searches:
# vek-search --grid and --auto on PROJECT_FILE, and the search benchmarks
# BM_GridSearch / BM_AutoSearch on 100 x 100 and 300 x 300 (vek_bench).
# For each search it prints the one-thread trials per second on each
# processor (median of the rounds), their mean and the fastest, the
# all-thread median, and the speed-up against the mean processor and against
# the fastest one. Active columns per second follow the same ratios.
# vek-search's rates count its whole search (the making of its trial contexts
# included); for it the medians of the whole runs (start to exit) on one thread
# and on all, and their ratio, follow.
set -euo pipefail
build="$(cd "${1:?usage: search_scaling.sh BUILD_DIR PROJECT_FILE [ROUNDS]}" && pwd)"
project="${2:?usage: search_scaling.sh BUILD_DIR PROJECT_FILE [ROUNDS]}"
rounds="${3:-2}"
cpus="$(nproc)"
raw="$(mktemp)"
trap 'rm -f "$raw"' EXIT

# "name threads processor trials_per_second active_columns_per_second
#  whole_run_seconds" (vek-search's rates count its whole search, the making of
# its trial contexts included; the whole run adds reading the file and the rest)
search_line() {  # name threads processor command...
  local name="$1" threads="$2" cpu="$3"
  shift 3
  local start end out
  start="$(date +%s.%N)"
  out="$("$@")"
  end="$(date +%s.%N)"
  awk -v n="$name" -v t="$threads" -v c="$cpu" -v s="$start" -v e="$end" \
    '$1 == "trials_per_second" { tps = $2 } $1 == "active_columns_per_second" { acs = $2 }
     END { print n, t, c, tps, acs, e - s }' <<<"$out"
}
bench_lines() {  # threads processor command...
  local threads="$1" cpu="$2"
  shift 2
  "$@" --benchmark_filter="^BM_(Grid|Auto)Search/(100/100|300/300)/$threads(/4)?/real_time\$" \
    --benchmark_min_time=0.3 2>/dev/null | awk -v t="$threads" -v c="$cpu" '
    function value(text) {
      unit = substr(text, length(text))
      if (unit == "k") return substr(text, 1, length(text) - 1) * 1e3
      if (unit == "M") return substr(text, 1, length(text) - 1) * 1e6
      if (unit == "G") return substr(text, 1, length(text) - 1) * 1e9
      return text + 0
    }
    /^BM_/ {
      split($1, p, "/"); name = p[1] "/" p[2] "/" p[3]; sub(/^BM_/, "", name)
      tps = ""; acs = ""
      for (k = 2; k <= NF; ++k) {
        if ($k ~ /^trials_per_second=/) { v = $k; sub(/^[^=]*=/, "", v); sub(/\/s$/, "", v); tps = value(v) }
        if ($k ~ /^active_columns_per_second=/) { v = $k; sub(/^[^=]*=/, "", v); sub(/\/s$/, "", v); acs = value(v) }
      }
      print name, t, c, tps, acs
    }'
}

for ((r = 1; r <= rounds; ++r)); do
  for ((c = 0; c < cpus; ++c)); do
    for kind in grid auto; do
      search_line "vek-search-$kind" 1 "$c" taskset -c "$c" "$build/vek-search" "$project" "--$kind" --threads 1 >>"$raw"
      search_line "vek-search-$kind" "$cpus" all "$build/vek-search" "$project" "--$kind" --threads "$cpus" >>"$raw"
    done
    bench_lines 1 "$c" taskset -c "$c" "$build/vek_bench" >>"$raw"
    bench_lines "$cpus" all "$build/vek_bench" >>"$raw"
  done
done

sort -k1,1 -k2,2n -k3,3 -k4,4g "$raw" | awk -v cpus="$cpus" '
  function median(list,    a, k, j, m, x) {
    m = split(list, a, " ")
    for (k = 2; k <= m; ++k) {  # insertion sort: a few values
      x = a[k] + 0
      for (j = k - 1; j >= 1 && a[j] + 0 > x; --j) a[j + 1] = a[j]
      a[j + 1] = x
    }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  {
    if (!($1 in seen)) { seen[$1] = 1; order[++names] = $1 }
    if ($2 == 1) { one[$1 "|" $3] = one[$1 "|" $3] " " $4; onecol[$1 "|" $3] = onecol[$1 "|" $3] " " $5 }
    else { all[$1] = all[$1] " " $4; allcol[$1] = allcol[$1] " " $5 }
    if (NF >= 6) {
      if ($2 == 1) onewhole[$1] = onewhole[$1] " " $6
      else allwhole[$1] = allwhole[$1] " " $6
    }
  }
  END {
    for (k = 1; k <= names; ++k) {
      name = order[k]; sum = 0; sumcol = 0; fast = 0; line = ""
      for (c = 0; c < cpus; ++c) {
        v = median(one[name "|" c]); vc = median(onecol[name "|" c])
        line = line sprintf(" %d:%.0f", c, v)
        sum += v; sumcol += vc; if (v > fast) fast = v
      }
      mean = sum / cpus; e = median(all[name]); ec = median(allcol[name])
      printf "%s\n  one thread, per processor:%s\n", name, line
      printf "  one thread: mean %.0f trials/s (%.2f M active columns/s), fastest processor %.0f\n", mean, sumcol / cpus / 1e6, fast
      printf "  %d threads: median %.0f trials/s (%.2f M active columns/s)\n", cpus, e, ec / 1e6
      printf "  speed-up: %.2f x the mean processor, %.2f x the fastest\n", e / mean, e / fast
      if (name in onewhole) {
        w1 = median(onewhole[name]); wa = median(allwhole[name])
        printf "  whole runs: one thread median %.2f s, %d threads median %.2f s, speed-up %.2f\n", w1, cpus, wa, (wa > 0 ? w1 / wa : 0)
      }
    }
  }'
