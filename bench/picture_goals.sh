#!/bin/sh
# Reads each picture file in a folder (made by `vek-picture-bench make`) as
# Image > Load Image does, on one core, the files taken in turn and the round
# repeated: "seconds peak_MB outcome file" a line.
#   bench/picture_goals.sh BUILD_DIR FOLDER [ROUNDS] [CORE]
set -e
build=$1
folder=$2
rounds=${3:-2}
core=${4:-3}
r=1
while [ "$r" -le "$rounds" ]; do
  for f in "$folder"/*; do
    printf '%s %s\n' "$(taskset -c "$core" "$build/vek-picture-bench" read "$f")" "$(basename "$f")"
  done
  r=$((r + 1))
done
