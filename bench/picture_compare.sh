#!/bin/sh
# Reads each picture file of a folder with two builds in turn (vek-picture-bench
# read, as Image > Load Image reads it), on one core, the round repeated and
# the order of the two builds alternated from round to round; then, for each
# file, the median seconds and peak MB of each build and the ratio of the
# seconds (after / before). The machine's load average is printed before each
# round: other work on it slows the reads.
#   bench/picture_compare.sh BEFORE_BUILD AFTER_BUILD FOLDER [ROUNDS] [CORE] [PATTERN]
# PATTERN (a grep pattern, default: every file) picks the files.
set -e
before=$1
after=$2
folder=$3
rounds=${4:-3}
core=${5:-3}
pattern=${6:-.}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
files=$(ls "$folder" | grep -e "$pattern")
r=1
while [ "$r" -le "$rounds" ]; do
  echo "round $r, load average: $(cut -d ' ' -f 1-3 /proc/loadavg)" >&2
  for f in $files; do
    if [ $((r % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
    for which in $order; do
      if [ "$which" = before ]; then build=$before; else build=$after; fi
      line=$(taskset -c "$core" "$build/vek-picture-bench" read "$folder/$f" 2>/dev/null)
      echo "$f $which $line" >>"$out"
      echo "$f $which $line" >&2
    done
  done
  r=$((r + 1))
done
echo "file | before s | before MB | after s | after MB | after/before | outcome before | outcome after"
for f in $files; do
  awk -v f="$f" '
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == f && $2 == "before" { bs[++nb] = $3; bm[nb] = $4; bo = $5 " " $6 }
    $1 == f && $2 == "after" { as[++na] = $3; am[na] = $4; ao = $5 " " $6 }
    END {
      b = median(bs, nb); a = median(as, na)
      printf "%s | %.2f | %d | %.2f | %d | %.2f | %s | %s\n", f, b, median(bm, nb), a, median(am, na), (b > 0 ? a / b : 0), bo, ao
    }' "$out"
done
