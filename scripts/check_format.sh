#!/usr/bin/env bash
# The sources as .clang-format writes them.
#   scripts/check_format.sh          lists every file that clang-format would change
#                                    and fails when there is one (./test.sh runs it)
#   scripts/check_format.sh --fix    reformats those files in place
# Files: the C++ sources and headers under src/, tests/ and bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed (scripts/setup.sh installs it)"; exit 2; }
# The version whose output the sources are kept in: another major version lays
# some constructs out differently.
expected_major=14
major="$(clang-format --version | sed -nE 's/.*version ([0-9]+)\..*/\1/p')"
if [ "$major" != "$expected_major" ]; then
  echo "check_format: clang-format $expected_major is expected (scripts/setup.sh installs it); this one is: $(clang-format --version)"
  exit 2
fi
fix=0
[ "${1:-}" = "--fix" ] && fix=1
mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
unformatted=()
for f in "${files[@]}"; do
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then unformatted+=("$f"); fi
done
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "check_format: every file is formatted as .clang-format says"
  exit 0
fi
if [ "$fix" = 1 ]; then
  clang-format --style=file -i "${unformatted[@]}"
  echo "check_format: reformatted ${#unformatted[@]} files"
  exit 0
fi
printf '  %s\n' "${unformatted[@]}"
echo "check_format: ${#unformatted[@]} files differ from .clang-format (scripts/check_format.sh --fix rewrites them)"
exit 1
