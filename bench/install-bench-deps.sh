#!/usr/bin/env bash
# Optional packages of the benchmarks only: ripgrep for the side-by-side comparisons of the
# variable search and of the textswap search, sd for that of the textswap replace, hyperfine to
# time a single command line by hand. The build and the tests do not need them.
set -euo pipefail
packages=(ripgrep sd hyperfine libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
