#!/usr/bin/env bash
# Installs what is missing, builds, and starts BREVA-W.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
vek_install_packages
# Only the program and what it needs: the tests and benchmarks are test.sh's.
vek_build vek
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display is available (DISPLAY is not set); BREVA-W needs a desktop to open its window." >&2
  exit 1
fi
exec ./build/vek "$@"
