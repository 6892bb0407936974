#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent and quiet; run as root (or with sudo available).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-14-dev xz-utils
  # test frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  libboost-regex-dev libyaml-cpp-dev nlohmann-json3-dev zlib1g-dev libminizip-dev
  liblzma-dev liblzf-dev libpugixml-dev libgsf-1-dev libdeflate-dev
  # windows
  qt6-base-dev qt6-tools-dev libqt6uitools6 libqt6opengl6-dev libgl-dev libxkbcommon-dev libvulkan-dev libxcb1-dev
  # a font that has the Chinese interface texts
  fonts-wqy-microhei
  # Qt's own texts (buttons, file pickers) in Chinese
  qt6-translations-l10n
  # a real X server, a window manager and their tools, for the desktop checks
  xvfb openbox xdotool x11-utils
  # locale sources, to test number texts under a locale with a decimal comma
  locales
  # independent readers and writers of office files for fixtures and checks
  python3 python3-openpyxl python3-docx python3-xlrd python3-xlwt
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
