#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12, as root; the tests
# read printed pages with pdftotext and documents with unzip), then
# configures and builds everything (the program, the tests and the
# benchmarks), warnings counting as errors:
#   tools/build.sh          into ./build
#   tools/build.sh asan     into ./build-asan, with AddressSanitizer and
#                           UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev libgl-dev libsqlite3-dev
          qt6-translations-l10n fonts-liberation2 fonts-dejavu-core poppler-utils unzip)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

case "${1:-}" in
  "")   directory=build;      sanitize=OFF ;;
  asan) directory=build-asan; sanitize=ON ;;
  *)    echo "usage: tools/build.sh [asan]" >&2; exit 2 ;;
esac
cmake -S . -B "$directory" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVALDOR_WERROR=ON -DVALDOR_SANITIZE=$sanitize
cmake --build "$directory"
