#!/bin/bash
# Side by side on one generated tree, with the option sets the main window sends: its default
# search (case-insensitive, first hit of each file) against `rg -F -i -l`, its case-sensitive
# search against `rg -F -l`, its whole-word search against `rg -F -i -w -l`, each with the
# engine's pause of 10 ms per 800 files and without it; then a replace, case-sensitive and
# case-insensitive, against sd run over the files that hold the text
# (`rg -l -0 | xargs -0 sd`), each side on its own fresh copy of the tree.
#
# Every measurement pairs a textswap run with its peer's run (A B A B ...); the figures are
# the medians of each side and the median of the per-pair ratios. The replaces also print the
# CPU seconds of textswap's replace against those of the same search (every hit, no pause,
# on the same copy just before), and check that both
# sides wrote the same files: sd leaves UTF-16 files alone (it matches bytes), so those may
# differ, and only those.
#
#   bench/textswap/compare.sh [SIZE_BYTES] [THREADS]      (defaults: 1 GiB, 8)
# Environment: TEXTSWAP_JOB names a built textswap_job (another build's, for a before and
# after); else one is built in BUILD_DIR (default: a folder under TMPDIR, outside the source
# tree). TREE names an existing generated tree to reuse; RUNS and REPLACE_RUNS the pairs per
# search and per replace (defaults 5 and 3). Needs ripgrep and sd (bench/install-bench-deps.sh).
set -euo pipefail
SIZE=${1:-1073741824}
THREADS=${2:-8}
RUNS=${RUNS:-5}
REPLACE_RUNS=${REPLACE_RUNS:-3}
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/textswap-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
WORD=SetMagicLevel
NEW=SetSkillLevel
# The window's searches as the case-insensitive default types them.
TYPED=setmagiclevel

for tool in rg sd; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run bench/install-bench-deps.sh" >&2; exit 1; }
done
JOB=${TEXTSWAP_JOB:-}
if [ -z "$JOB" ]; then
  BUILD=${BUILD_DIR:-${TMPDIR:-/tmp}/textswap-bench-build}
  cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOOLS_BENCH=ON -DTOOLS_GUI=OFF \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$BUILD" -j4 --target textswap_job >/dev/null
  JOB="$BUILD/bench/textswap/textswap_job"
fi
echo "textswap_job: $JOB"
echo "machine load before: $(cat /proc/loadavg)"

TREE=${TREE:-}
if [ -z "$TREE" ]; then
  echo "generating $SIZE bytes ..."
  /usr/bin/python3 "$HERE/make_tree.py" "$WORK/tree" "$SIZE"
  TREE="$WORK/tree"
fi
warm() { find "$1" -type f -print0 | xargs -0 cat >/dev/null; }
warm "$TREE"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs a command, its output to $WORK/out, and appends its wall time to the file $1.
timed() {
  local times=$1; shift
  local t0 t1
  t0=$(now); "$@" >"$WORK/out"; t1=$(now)
  elapsed "$t0" "$t1" >>"$times"; echo >>"$times"
}

# One search option set: textswap with the pause, the peer, textswap without the pause, in
# turn RUNS times; medians and the medians of the per-pair ratios.
search_set() {
  local name=$1 text=$2 options=$3; shift 3
  local peer=("$@")
  : >"$WORK/a"; : >"$WORK/b"; : >"$WORK/c"; : >"$WORK/r1"; : >"$WORK/r2"
  local ts_out peer_files nt_out
  for _ in $(seq "$RUNS"); do
    # shellcheck disable=SC2086
    timed "$WORK/a" "$JOB" search "$TREE" "$text" --threads "$THREADS" --first-match $options
    ts_out=$(cat "$WORK/out")
    timed "$WORK/b" "${peer[@]}"
    peer_files=$(wc -l <"$WORK/out")
    # shellcheck disable=SC2086
    timed "$WORK/c" "$JOB" search "$TREE" "$text" --threads "$THREADS" --first-match --no-throttle $options
    nt_out=$(cat "$WORK/out")
    ratio "$(tail -n 2 "$WORK/a" | head -n 1)" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r1"; echo >>"$WORK/r1"
    ratio "$(tail -n 2 "$WORK/c" | head -n 1)" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r2"; echo >>"$WORK/r2"
  done
  printf '%-22s textswap %6s s, without the pause %6s s; %-22s %6s s; ratio %s, without the pause %s\n' \
    "$name" "$(median <"$WORK/a")" "$(median <"$WORK/c")" "${peer[*]:0:$((${#peer[@]} - 4))}" "$(median <"$WORK/b")" \
    "$(median <"$WORK/r1")" "$(median <"$WORK/r2")"
  echo "    textswap: $ts_out | without the pause: $nt_out | peer files listed: $peer_files"
}

search_set "default (ignore case)" "$TYPED" "--ignore-case" rg -F -i -l -j "$THREADS" "$TYPED" "$TREE"
search_set "case-sensitive" "$WORD" "" rg -F -l -j "$THREADS" "$WORD" "$TREE"
search_set "whole words" "$TYPED" "--ignore-case --whole-words" rg -F -i -w -l -j "$THREADS" "$TYPED" "$TREE"

# CPU seconds (user + system) of one run of a command.
cpu_of() {
  /usr/bin/time -f "%U %S" -o "$WORK/usage" "$@" >"$WORK/out"
  awk '{ printf "%.2f", $1 + $2 }' "$WORK/usage"
}

# One replace option set, REPLACE_RUNS pairs; each run on a fresh copy.
replace_set() {
  local name=$1 text=$2 options=$3 rg_flags=$4 sd_flags=$5
  : >"$WORK/a"; : >"$WORK/b"; : >"$WORK/r1"; : >"$WORK/cpu"; : >"$WORK/search_cpu"
  local ts_out
  for _ in $(seq "$REPLACE_RUNS"); do
    rm -rf "$WORK/tree-ts" "$WORK/tree-peer"
    cp -a "$TREE" "$WORK/tree-ts"
    cp -a "$TREE" "$WORK/tree-peer"
    warm "$WORK/tree-ts"; warm "$WORK/tree-peer"
    # shellcheck disable=SC2086
    cpu_of "$JOB" search "$WORK/tree-ts" "$text" --threads "$THREADS" --no-throttle $options >>"$WORK/search_cpu"
    echo >>"$WORK/search_cpu"
    # shellcheck disable=SC2086
    timed "$WORK/a" /usr/bin/time -f "%U %S" -o "$WORK/usage" \
      "$JOB" replace "$WORK/tree-ts" "$text" "$NEW" --threads "$THREADS" --no-throttle $options
    ts_out=$(cat "$WORK/out")
    awk '{ printf "%.2f\n", $1 + $2 }' "$WORK/usage" >>"$WORK/cpu"
    # shellcheck disable=SC2086
    timed "$WORK/b" sh -c "rg -l -0 -F $rg_flags -j $THREADS '$text' '$WORK/tree-peer' | xargs -0 -r sd -s $sd_flags '$text' '$NEW'"
    ratio "$(tail -n 2 "$WORK/a" | head -n 1)" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r1"; echo >>"$WORK/r1"
  done
  printf '%-22s textswap %6s s (cpu %s s, the same search %s s); rg -l | xargs sd %6s s; ratio %s\n' \
    "$name" "$(median <"$WORK/a")" "$(median <"$WORK/cpu")" "$(median <"$WORK/search_cpu")" "$(median <"$WORK/b")" \
    "$(median <"$WORK/r1")"
  echo "    textswap: $ts_out"
  # Both sides must have written the same files, but for UTF-16 ones.
  local same=0 utf16=0 other=0 file peer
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
  echo "    check against sd: $same files the same, $utf16 UTF-16 files replaced by textswap only, $other other differences"
  [ "$other" = 0 ]
}

replace_set "replace case-sensitive" "$WORD" "" "" ""
replace_set "replace ignore case" "$TYPED" "--ignore-case" "-i" "-f i"
echo "machine load after: $(cat /proc/loadavg)"
