#!/usr/bin/env bash
# Installs from Debian's packages whatever the build needs and is missing.
# Quiet when everything is present; runs apt-get update only when it must install.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libqcustomplot-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # only the transform's benchmark (bench/FftBench.cpp) uses FFTW
  libfftw3-dev
  fonts-dejavu-core
  # Qt's own texts (message box buttons, file dialogs) in the program's language
  qt6-translations-l10n
  xvfb
  # the format check (scripts/check-format.sh)
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
