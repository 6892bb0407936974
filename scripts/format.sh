#!/usr/bin/env bash
# Lays out every C++ file of the tree with clang-format by the .clang-format files (the root's,
# and the two-space ones of docbridge and xlsbook and their tests and benchmarks).
#   scripts/format.sh          rewrite the files in place
#   scripts/format.sh --check  change nothing; list the files that would change, exit 1 if any
# Only the files git tracks are touched: build folders and generated sources stay out.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
command -v "$CLANG_FORMAT" >/dev/null || { echo "format.sh: $CLANG_FORMAT not found (Debian package clang-format)" >&2; exit 2; }

mapfile -d '' files < <(git ls-files -z -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp')
[ ${#files[@]} -gt 0 ] || exit 0

if [ "${1:-}" = "--check" ]; then
  changed=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$(nproc)" sh -c '"$0" --style=file "$1" | cmp -s - "$1" || echo "$1"' "$CLANG_FORMAT" | sort)
  [ -z "$changed" ] || { echo "$changed"; exit 1; }
  exit 0
fi

printf '%s\0' "${files[@]}" | xargs -0 -n 25 -P "$(nproc)" "$CLANG_FORMAT" -i --style=file
