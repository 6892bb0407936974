#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds in Release and starts varsift on the sample
# server version (or on the version folder given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target varsift
# The sample version: samples/version1 when the tree holds several versions, else samples/.
default="$PWD/samples/version1"
[ -d "$default" ] || default="$PWD/samples"
version="${1:-$default}"
exec build/varsift/app/varsift "$version"
