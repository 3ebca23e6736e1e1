#!/usr/bin/env bash
# The layers of the program: every include runs downward or stays in its area.
#
#   tests/layers/check_layers.sh [SRC_DIR]        (default: src/ of this checkout)
#
# Lists every include of SRC_DIR that runs back up and fails when there is one.
# The order (docs/architecture.md tells why), lowest first; areas on one line
# lie side by side and include neither the other:
#
#   core:  platform; model; analysis, render; shell; search; editors; xsedit; params
#   ui:    every core area; then platform/ui; render/ui; editors/ui;
#          search/ui, xsedit/ui; params/ui; shell/ui
#
# A core file (outside ui/) includes no ui/ header. The one exception is the
# program-wide state: model/state.h gathers every area's AREA/AREA_state.h,
# plain data that include nothing but model/ and platform/ headers.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/../../src" && pwd)}"

declare -A core_rank=([platform]=0 [model]=1 [analysis]=2 [render]=2 [shell]=3 [search]=4 [editors]=5
                      [xsedit]=6 [params]=7)
declare -A ui_rank=([platform]=0 [render]=1 [editors]=2 [search]=3 [xsedit]=3 [params]=4 [shell]=5)

found=0
complain() {
  echo "$1: includes \"$2\": $3"
  found=1
}

while IFS= read -r file; do
  rel="${file#"$src"/}"
  area="${rel%%/*}"
  [ -n "${core_rank[$area]+x}" ] || continue
  ui=0
  case "$rel" in */ui/*) ui=1 ;; esac
  tool=0
  case "$rel" in */tools/*) tool=1 ;; esac
  name="${rel##*/}"
  while IFS= read -r line; do
    num="${line%%:*}"
    inc="$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")"
    to="${inc%%/*}"
    [ "$to" != "$inc" ] || continue                    # a header beside the file
    [ -n "${core_rank[$to]+x}" ] || continue            # not one of the areas
    to_ui=0
    case "$inc" in */ui/*) to_ui=1 ;; esac
    where="src/$rel:$num"
    if [ "$name" = "${area}_state.h" ]; then
      if [ "$to" != model ] && [ "$to" != platform ]; then
        complain "$where" "$inc" "an area's state is plain data over model/ and platform/ alone"
      fi
      continue
    fi
    if [ "$rel" = model/state.h ] && [[ "$inc" =~ ^([a-z]+)/([a-z]+)_state\.h$ ]] &&
       [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ]; then
      continue
    fi
    if [ "$to_ui" = 1 ]; then
      if [ "$ui" = 0 ]; then
        complain "$where" "$inc" "the core includes no window"
      elif [ "$to" != "$area" ] && [ "${ui_rank[$to]}" -ge "${ui_rank[$area]}" ]; then
        complain "$where" "$inc" "$to/ui does not lie below $area/ui"
      fi
    elif [ "$ui" = 0 ] && [ "$tool" = 0 ] && [ "$to" != "$area" ] &&
         [ "${core_rank[$to]}" -ge "${core_rank[$area]}" ]; then
      complain "$where" "$inc" "$to does not lie below $area"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$found" = 1 ]; then
  echo "Includes run back up the layers (docs/architecture.md): see above."
  exit 1
fi
echo "Every include runs downward."
