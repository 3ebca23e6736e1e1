#!/usr/bin/env bash
# The program starts on the offscreen platform and keeps running until closed.
set -u
program="$1"
export QT_QPA_PLATFORM=offscreen
"$program" &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the program ended on its own at start-up (status $?)"
  exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null
echo "the program started and was running after 2 seconds"
exit 0
