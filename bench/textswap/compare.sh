#!/bin/bash
# Side by side on one generated tree: a textswap literal search against `rg -F -c` with the
# same number of threads, and a textswap replace against `sd` over the same files (each on
# its own fresh copy). Prints the times and the ratios, and checks that both replaces wrote
# the same files: sd leaves UTF-16 files alone (it matches bytes), so those may differ, and
# only those; without sd the check is made against a plain byte replace in python.
#
#   bench/textswap/compare.sh [SIZE_BYTES] [THREADS]      (defaults: 1 GiB, 8)
# Builds textswap_job in a folder of its own (build-bench-compare), or runs the program named
# by TEXTSWAP_JOB (another build's, for a before and after). Needs ripgrep; sd is optional
# (bench/install-bench-deps.sh).
set -euo pipefail
SIZE=${1:-1073741824}
THREADS=${2:-8}
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/textswap-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
WORD=SetMagicLevel
NEW=SetSkillLevel

command -v rg >/dev/null || { echo "rg is missing: run bench/install-bench-deps.sh" >&2; exit 1; }
HAVE_SD=1
command -v sd >/dev/null || HAVE_SD=0
JOB=${TEXTSWAP_JOB:-}
if [ -z "$JOB" ]; then
  BUILD="$SOURCE/build-bench-compare"
  cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOOLS_BENCH=ON -DTOOLS_GUI=OFF \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$BUILD" -j4 --target textswap_job >/dev/null
  JOB="$BUILD/bench/textswap/textswap_job"
fi
echo "textswap_job: $JOB"

echo "generating $SIZE bytes ..."
/usr/bin/python3 "$HERE/make_tree.py" "$WORK/tree" "$SIZE"
cat "$WORK"/tree/Mir200/Envir/*/*/*.txt >/dev/null  # warm the page cache for both sides

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Search: five paired runs; the medians of each side.
: >"$WORK/ts.times"; : >"$WORK/rg.times"
for run in 1 2 3 4 5; do
  t0=$(now); ts_out=$("$JOB" search "$WORK/tree" "$WORD" --threads "$THREADS"); t1=$(now)
  rg_files=$(rg -F -c -j "$THREADS" "$WORD" "$WORK/tree" | wc -l); t2=$(now)
  elapsed "$t0" "$t1" >>"$WORK/ts.times"; echo >>"$WORK/ts.times"
  elapsed "$t1" "$t2" >>"$WORK/rg.times"; echo >>"$WORK/rg.times"
done
ts=$(median <"$WORK/ts.times"); rgt=$(median <"$WORK/rg.times")
echo "search  textswap: $ts s ($ts_out)"
echo "search  rg -F -c: $rgt s (files with hits: $rg_files)"
echo "search  ratio textswap/rg: $(ratio "$ts" "$rgt")"
: >"$WORK/nt.times"
for run in 1 2 3 4 5; do
  t0=$(now); nt_out=$("$JOB" search "$WORK/tree" "$WORD" --threads "$THREADS" --no-throttle); t1=$(now)
  elapsed "$t0" "$t1" >>"$WORK/nt.times"; echo >>"$WORK/nt.times"
done
nt=$(median <"$WORK/nt.times")
echo "search  textswap without the 10 ms pause per 800 files: $nt s ($nt_out), ratio to rg $(ratio "$nt" "$rgt")"

# Replace: each side on its own copy of the tree, no backups.
cp -a "$WORK/tree" "$WORK/tree-ts"
cp -a "$WORK/tree" "$WORK/tree-peer"
cat "$WORK"/tree-ts/Mir200/Envir/*/*/*.txt "$WORK"/tree-peer/Mir200/Envir/*/*/*.txt >/dev/null
t0=$(now); ts_out=$(/usr/bin/time -f "%U %S %M" -o "$WORK/ts.usage" \
  "$JOB" replace "$WORK/tree-ts" "$WORD" "$NEW" --threads "$THREADS"); t1=$(now)
read -r ts_user ts_sys ts_kib <"$WORK/ts.usage"
echo "replace textswap: $(elapsed "$t0" "$t1") s, cpu $(awk -v a="$ts_user" -v b="$ts_sys" 'BEGIN { print a + b }') s," \
  "peak $((ts_kib / 1024)) MiB ($ts_out)"
if [ "$HAVE_SD" = 1 ]; then
  t1=$(now)
  find "$WORK/tree-peer" -type f -print0 | xargs -0 sd -s "$WORD" "$NEW"; t2=$(now)
  sdt=$(elapsed "$t1" "$t2")
  echo "replace sd      : $sdt s"
  echo "replace ratio textswap/sd: $(ratio "$(elapsed "$t0" "$t1")" "$sdt")"
  PEER=sd
else
  echo "replace sd      : not installed (not in Debian 12); the files are checked against a python byte replace"
  /usr/bin/python3 - "$WORK/tree-peer" "$WORD" "$NEW" <<'EOF'
import os, sys
root, old, new = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
for folder, _, names in os.walk(root):
    for name in names:
        path = os.path.join(folder, name)
        with open(path, 'rb') as f:
            data = f.read()
        if old in data:
            with open(path, 'wb') as f:
                f.write(data.replace(old, new))
EOF
  PEER="python byte replace"
fi

# Both sides must have written the same files, but for UTF-16 ones, which a byte replace
# leaves alone.
same=0; utf16=0; other=0
while IFS= read -r -d '' file; do
  peer="$WORK/tree-peer/${file#"$WORK/tree-ts/"}"
  if cmp -s "$file" "$peer"; then
    same=$((same + 1))
  elif [ "$(head -c 2 "$file" | od -An -tx1 | tr -d ' ')" = "fffe" ]; then
    utf16=$((utf16 + 1))
  else
    other=$((other + 1))
    echo "replace MISMATCH: $file" >&2
  fi
done < <(find "$WORK/tree-ts" -type f -print0)
echo "replace check against $PEER: $same files the same, $utf16 UTF-16 files replaced by textswap only" \
  "($PEER leaves UTF-16 alone), $other other differences"
[ "$other" = 0 ]
