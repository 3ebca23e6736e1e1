#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and builds
# a Release build in build/. Sourced by run.sh and test.sh.
set -euo pipefail

VEK_PACKAGES=(
  g++ make cmake
  qt6-base-dev libqt6printsupport6 qt6-qpa-plugins libgl-dev
  qt6-image-formats-plugins
  libtiff-dev libjpeg-dev libpng-dev libgif-dev
  libxxhash-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-liberation
  gdal-bin
  poppler-utils
  clang-format
)

vek_install_packages() {
  local missing=()
  local p
  for p in "${VEK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# Configures and builds build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer, everything (test.sh --sanitize). VEK_JOBS sets
# how many compilers run at once (default: one per processor).
vek_build_sanitized() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Release -DVEK_ASAN=ON >/dev/null
  cmake --build "$root/build-asan" -j "${VEK_JOBS:-$(nproc)}"
}

# Configures a sanitizer build folder for CI and builds the core test programs
# of the areas named in it:
#   vek_build_core_tests FOLDER OPTION AREA...   (OPTION: VEK_TSAN or VEK_ASAN)
# Only those test programs are made (VEK_TEST_ONLY), and with the platform's
# the picture readers' fuzz targets run over their corpora (fuzz_corpora);
# ccache is used when it is installed. VEK_JOBS sets how many compilers run at
# once.
vek_build_core_tests() {
  local root dir option areas targets launcher=()
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  dir="$1"
  option="$2"
  shift 2
  areas="$(IFS=';'; echo "$*")"
  targets=()
  local a
  for a in "$@"; do
    targets+=("test_$a")
    if [ "$a" = platform ]; then targets+=(fuzz_corpora); fi
  done
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=Release "-D$option=ON" "-DVEK_TEST_ONLY=$areas" \
    "${launcher[@]}" >/dev/null
  cmake --build "$root/$dir" -j "${VEK_JOBS:-$(nproc)}" --target "${targets[@]}"
}

# Configures and builds build/: the targets named (the program alone for
# run.sh), or everything when none is named (test.sh). Configuring also puts
# the help page beside the program.
vek_build() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  if [ "$#" -gt 0 ]; then
    cmake --build "$root/build" -j "$(nproc)" --target "$@"
  else
    cmake --build "$root/build" -j "$(nproc)"
  fi
}
