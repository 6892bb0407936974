#!/bin/bash
# Side by side on one generated tree: a textswap literal search against `rg -F -c` with the
# same number of threads, and a textswap replace against `sd` over the same files (each on
# its own fresh copy). Prints the times and the ratios.
#
#   bench/textswap/compare.sh [SIZE_BYTES] [THREADS]      (defaults: 1 GiB, 8)
# Needs ripgrep and sd (bench/install-bench-deps.sh).
set -euo pipefail
SIZE=${1:-1073741824}
THREADS=${2:-8}
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
BUILD=${BUILD_DIR:-$SOURCE/build-bench}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/textswap-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
WORD=SetMagicLevel
NEW=SetSkillLevel

for tool in rg sd; do
  command -v $tool >/dev/null || { echo "$tool is missing: run bench/install-bench-deps.sh" >&2; exit 1; }
done
cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOOLS_BENCH=ON -DTOOLS_GUI=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j4 --target textswap_job >/dev/null
JOB="$BUILD/bench/textswap/textswap_job"

echo "generating $SIZE bytes ..."
/usr/bin/python3 "$HERE/make_tree.py" "$WORK/tree" "$SIZE"
cat "$WORK"/tree/Mir200/Envir/*/*/*.txt >/dev/null  # warm the page cache for both sides

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Search: best of three runs each.
best_ts=; best_rg=
for run in 1 2 3; do
  t0=$(now); ts_out=$("$JOB" search "$WORK/tree" "$WORD" --threads "$THREADS"); t1=$(now)
  rg_files=$(rg -F -c -j "$THREADS" "$WORD" "$WORK/tree" | wc -l); t2=$(now)
  ts=$(elapsed "$t0" "$t1"); rgt=$(elapsed "$t1" "$t2")
  if [ -z "$best_ts" ] || less "$ts" "$best_ts"; then best_ts=$ts; fi
  if [ -z "$best_rg" ] || less "$rgt" "$best_rg"; then best_rg=$rgt; fi
done
echo "search  textswap: $best_ts s ($ts_out)"
echo "search  rg -F -c: $best_rg s (files with hits: $rg_files)"
echo "search  ratio textswap/rg: $(ratio "$best_ts" "$best_rg")"
t0=$(now); nt_out=$("$JOB" search "$WORK/tree" "$WORD" --threads "$THREADS" --no-throttle); t1=$(now)
echo "search  textswap without the 10 ms pause per 800 files: $(elapsed "$t0" "$t1") s ($nt_out)"

# Replace: each tool on its own copy of the tree, no backups.
cp -a "$WORK/tree" "$WORK/tree-ts"
cp -a "$WORK/tree" "$WORK/tree-sd"
cat "$WORK"/tree-ts/Mir200/Envir/*/*/*.txt "$WORK"/tree-sd/Mir200/Envir/*/*/*.txt >/dev/null
t0=$(now); ts_out=$("$JOB" replace "$WORK/tree-ts" "$WORD" "$NEW" --threads "$THREADS"); t1=$(now)
find "$WORK/tree-sd" -type f -print0 | xargs -0 sd -s "$WORD" "$NEW"; t2=$(now)
ts=$(elapsed "$t0" "$t1"); sdt=$(elapsed "$t1" "$t2")
echo "replace textswap: $ts s ($ts_out)"
echo "replace sd      : $sdt s"
echo "replace ratio textswap/sd: $(ratio "$ts" "$sdt")"
