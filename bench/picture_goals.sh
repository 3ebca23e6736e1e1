#!/bin/sh
# Reads each picture file in a folder (made by `vek-picture-bench make`) as
# Image > Load Image does, on one core, the files taken in turn (a hostile
# file, then a valid one, and so on) and the round repeated: "seconds peak_MB
# outcome file load" a line, with the machine's load average (1, 5 and 15
# minutes) as the read began, and before each round (other work on it slows
# the reads).
#   bench/picture_goals.sh BUILD_DIR FOLDER [ROUNDS] [CORE]
set -e
build=$1
folder=$2
rounds=${3:-2}
core=${4:-3}
# Hostile and valid files by turns: each numbered within its kind, sorted on
# the number.
order=$( (ls "$folder" | grep '^hostile-' | awk '{ print NR, 0, $0 }'
          ls "$folder" | grep -v '^hostile-' | awk '{ print NR, 1, $0 }') | sort -n -k1,1 -k2,2 | cut -d ' ' -f 3)
r=1
while [ "$r" -le "$rounds" ]; do
  echo "round $r, load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
  for f in $order; do
    load=$(cut -d ' ' -f 1-3 /proc/loadavg)
    printf '%s %s load %s\n' "$(taskset -c "$core" "$build/vek-picture-bench" read "$folder/$f" 2>/dev/null)" "$f" "$load"
  done
  r=$((r + 1))
done
echo "end, load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
