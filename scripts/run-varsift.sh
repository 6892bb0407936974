#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds in Release and starts varsift on the sample
# server version (or on the version folder given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target varsift
# samples/ is itself a version folder: samples/Mir200/Envir.
version="${1:-$PWD/samples}"
exec build/varsift/app/varsift "$version"
