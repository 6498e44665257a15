#!/usr/bin/env bash
# Installs the Debian packages this project needs (only those missing),
# then configures build/ and builds the given targets there (everything
# when none is given). Run by run.sh and test.sh.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev libgl-dev qt6-l10n-tools qt6-translations-l10n
  libbenchmark-dev netpbm
  libspng-dev libgif-dev libjpeg62-turbo-dev libturbojpeg0-dev libwebp-dev
  pasmo libtifiles-dev
  libticalcs-dev libticables-dev libusb-1.0-0-dev
  imagemagick
  clang libclang-rt-14-dev
  xvfb xauth
  dpkg-dev file desktop-file-utils lintian
)

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-missing.sh" "${PACKAGES[@]}"
# clang builds the whole tree in about 120 s on two cores where g++ takes
# 210 s; g++ still builds the program, warnings checked, for Windows. Line
# tables (-g1) are what backtraces and the sanitizers' reports need, and
# compile a fifth faster than full debug information; a debugging session
# wants a tree of its own (-DCMAKE_BUILD_TYPE=Debug).
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
targets=()
if (($#)); then targets=(--target "$@"); fi
cmake --build "$root/build" "${targets[@]}"
