#!/bin/bash
# Side by side on two generated trees, a game-server tree whose bytes are nearly all binary map
# and save files (make_server_tree.py, with a .git folder, a .gitignore and a hidden folder as
# kept trees have them) and a script tree without binary files (make_tree.py), each side run as
# a user runs it. textswap as its main window runs it: its own thread count, min(16, 2 x
# max(2, processors)), the option sets the window sends (its default search: case-insensitive,
# first hit of each file, hidden and system entries; case-sensitive; whole words), with the
# walk's pause of 10 ms per 800 files that keeps the window responsive, and without that pause.
# ripgrep as a user types it to search the same files: `rg -uu` (hidden entries, no ignore
# files), its own default thread count: `rg -uu -F -i -l`, `rg -uu -F -l`, `rg -uu -F -i -w -l`.
# Then a replace, the window's case-insensitive default and case-sensitive, against sd run over
# the files that hold the text (`rg -uu -l -0 | xargs -0 sd`), each side on its own fresh copy
# of the tree.
#
# Every measurement alternates a textswap run with its peer's run (A B A B ...); the figures
# are the medians of each side and the median of the per-pair ratios, whole process against
# whole process; a search also shows its job alone (from its start to its end, the time the
# open window waits) against the peer's whole process. Each search set also
# compares the files both sides list, path by path, and says how many of them a plain
# `rg -F -i -l` (obeying .gitignore, skipping hidden entries) would not list. The replaces also
# print the CPU seconds of textswap's replace against those of the same search (every hit, no
# pause, on the same copy just before), and compare the trees both sides left byte for byte:
# sd leaves UTF-16 files alone (it matches bytes), so those may differ, and only those, and
# only where sd left the file as it was. Every timed replace follows a sync, so that neither
# side pays for the other's writes.
#
#   bench/textswap/compare.sh [SIZE_BYTES] [THREADS]
# SIZE_BYTES is the script tree's size (default 1 GiB); THREADS defaults to the window's own
# count.
# Environment: TEXTSWAP_JOB names a built textswap_job (another build's, for a before and
# after); else one is built in BUILD_DIR (default: a folder under TMPDIR, outside the source
# tree). TREES picks the trees ("server scripts" by default); COPIES the copies of the server
# tree (default 2, about 209 MB each); TREE and SERVER_TREE name existing generated trees to
# reuse; RUNS and REPLACE_RUNS the pairs per search and per replace (defaults 5 and 3;
# REPLACE_RUNS=0 leaves the replaces out). Needs
# ripgrep and sd (bench/install-bench-deps.sh).
set -euo pipefail
SIZE=${1:-1073741824}
CORES=$(nproc)
WINDOW_THREADS=$((2 * (CORES > 2 ? CORES : 2)))
THREADS=${2:-$((WINDOW_THREADS < 16 ? WINDOW_THREADS : 16))}
TREES=${TREES:-server scripts}
SCRIPTS_TREE=${TREE:-}
COPIES=${COPIES:-2}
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
echo "textswap_job: $JOB, $THREADS threads; $(rg --version | head -n 1), $(sd --version)"
echo "machine: $(nproc) processors; uptime before: $(uptime)"

warm() { find "$1" -type f -print0 | xargs -0 cat >/dev/null; }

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

# The job's own seconds from textswap_job's line: from its start to its end, without starting
# and ending the process and its threads, which the window does once.
job_seconds() { sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$1"; }

# One search option set: textswap with the pause, the peer, textswap without the pause, in
# turn RUNS times; medians and the medians of the per-pair ratios.
search_set() {
  local name=$1 text=$2 options=$3; shift 3
  local peer=("$@")
  : >"$WORK/a"; : >"$WORK/b"; : >"$WORK/c"; : >"$WORK/r1"; : >"$WORK/r2"; : >"$WORK/j"; : >"$WORK/r3"
  local ts_out peer_files nt_out
  for _ in $(seq "$RUNS"); do
    # shellcheck disable=SC2086
    timed "$WORK/a" "$JOB" search "$TREE" "$text" --threads "$THREADS" --first-match $options
    ts_out=$(cat "$WORK/out")
    job_seconds "$ts_out" >>"$WORK/j"
    timed "$WORK/b" "${peer[@]}"
    peer_files=$(wc -l <"$WORK/out")
    # shellcheck disable=SC2086
    timed "$WORK/c" "$JOB" search "$TREE" "$text" --threads "$THREADS" --first-match --no-throttle $options
    nt_out=$(cat "$WORK/out")
    ratio "$(tail -n 2 "$WORK/a" | head -n 1)" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r1"; echo >>"$WORK/r1"
    ratio "$(tail -n 2 "$WORK/c" | head -n 1)" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r2"; echo >>"$WORK/r2"
    ratio "$(tail -n 1 "$WORK/j")" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r3"; echo >>"$WORK/r3"
  done
  printf '%-22s textswap %6s s, without the pause %6s s; %-22s %6s s; ratio %s, without the pause %s\n' \
    "$name" "$(median <"$WORK/a")" "$(median <"$WORK/c")" "${peer[*]:0:$((${#peer[@]} - 2))}" "$(median <"$WORK/b")" \
    "$(median <"$WORK/r1")" "$(median <"$WORK/r2")"
  printf '    the job alone, as the open window waits for it (from its start to its end, with the pause): %s s; ratio %s\n' \
    "$(median <"$WORK/j")" "$(median <"$WORK/r3")"
  echo "    textswap: $ts_out | without the pause: $nt_out | peer files listed: $peer_files"
  # The lists themselves, from one more run of each side (not timed).
  # shellcheck disable=SC2086
  "$JOB" search "$TREE" "$text" --threads "$THREADS" --first-match --no-throttle $options --dump "$WORK/dump" >/dev/null
  sed -n 's/^file //p' "$WORK/dump" | LC_ALL=C sort >"$WORK/ts_list"
  "${peer[@]}" | LC_ALL=C sort >"$WORK/peer_list"
  local only_ts only_peer
  only_ts=$(LC_ALL=C comm -23 "$WORK/ts_list" "$WORK/peer_list" | wc -l)
  only_peer=$(LC_ALL=C comm -13 "$WORK/ts_list" "$WORK/peer_list" | wc -l)
  echo "    file lists: $(wc -l <"$WORK/ts_list") listed by textswap, $only_ts of them only by textswap, $only_peer only by the peer"
  LC_ALL=C comm -3 "$WORK/ts_list" "$WORK/peer_list" | head -n 5 | sed 's/^/      differs: /'
  # What the peer without -uu would have missed: files under ignore rules or hidden.
  local obeying=("${peer[@]}")
  unset 'obeying[1]'
  "${obeying[@]}" | LC_ALL=C sort >"$WORK/obeying_list"
  echo "    without -uu ripgrep lists $(wc -l <"$WORK/obeying_list") files, missing" \
    "$(LC_ALL=C comm -23 "$WORK/peer_list" "$WORK/obeying_list" | wc -l) that both sides list with it"
}


# CPU seconds (user + system) of one run of a command.
cpu_of() {
  /usr/bin/time -f "%U %S" -o "$WORK/usage" "$@" >"$WORK/out"
  awk '{ printf "%.2f", $1 + $2 }' "$WORK/usage"
}

# Copies the tree to $1 afresh, reads it into the page cache and syncs.
fresh_copy() {
  rm -rf "$1"
  cp -a "$TREE" "$1"
  warm "$1"
  sync
}

# One replace option set, REPLACE_RUNS rounds of textswap with the pause, the peer, textswap
# without the pause; each run on a fresh copy, each after a sync.
replace_set() {
  local name=$1 text=$2 options=$3 rg_flags=$4 sd_flags=$5
  : >"$WORK/a"; : >"$WORK/b"; : >"$WORK/c"; : >"$WORK/r1"; : >"$WORK/r2"; : >"$WORK/cpu"; : >"$WORK/search_cpu"
  local ts_out
  for _ in $(seq "$REPLACE_RUNS"); do
    fresh_copy "$WORK/tree-ts"
    # shellcheck disable=SC2086
    timed "$WORK/a" "$JOB" replace "$WORK/tree-ts" "$text" "$NEW" --threads "$THREADS" $options
    ts_out=$(cat "$WORK/out")
    fresh_copy "$WORK/tree-peer"
    # shellcheck disable=SC2086
    timed "$WORK/b" sh -c "rg -uu -l -0 -F $rg_flags '$text' '$WORK/tree-peer' | xargs -0 -r sd -s $sd_flags '$text' '$NEW'"
    fresh_copy "$WORK/tree-np"
    # shellcheck disable=SC2086
    cpu_of "$JOB" search "$WORK/tree-np" "$text" --threads "$THREADS" --no-throttle $options >>"$WORK/search_cpu"
    echo >>"$WORK/search_cpu"
    sync
    # shellcheck disable=SC2086
    timed "$WORK/c" /usr/bin/time -f "%U %S" -o "$WORK/usage" \
      "$JOB" replace "$WORK/tree-np" "$text" "$NEW" --threads "$THREADS" --no-throttle $options
    awk '{ printf "%.2f\n", $1 + $2 }' "$WORK/usage" >>"$WORK/cpu"
    ratio "$(tail -n 2 "$WORK/a" | head -n 1)" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r1"; echo >>"$WORK/r1"
    ratio "$(tail -n 2 "$WORK/c" | head -n 1)" "$(tail -n 2 "$WORK/b" | head -n 1)" >>"$WORK/r2"; echo >>"$WORK/r2"
  done
  printf '%-22s textswap %6s s, without the pause %6s s (cpu %s s, the same search %s s); rg -uu -l | xargs sd %6s s; ratio %s, without the pause %s\n' \
    "$name" "$(median <"$WORK/a")" "$(median <"$WORK/c")" "$(median <"$WORK/cpu")" "$(median <"$WORK/search_cpu")" \
    "$(median <"$WORK/b")" "$(median <"$WORK/r1")" "$(median <"$WORK/r2")"
  echo "    textswap: $ts_out"
  compare_trees "$WORK/tree-ts" "textswap" && compare_trees "$WORK/tree-np" "textswap without the pause"
}

# Compares a tree textswap replaced ($1) with the one sd replaced, file by file: the same
# bytes, but for UTF-16 files that sd left as they were.
compare_trees() {
  local mine=$1 label=$2
  local total utf16=0 other=0 rel
  total=$(find "$mine" -type f | wc -l)
  # "Files A and B differ" for each pair that differs, "Only in ..." for a file on one side.
  LC_ALL=C diff -rq "$mine" "$WORK/tree-peer" >"$WORK/differ" || true
  while IFS= read -r rel; do
    if [ "$(head -c 2 "$mine/$rel" | od -An -tx1 | tr -d ' ')" = "fffe" ] && cmp -s "$TREE/$rel" "$WORK/tree-peer/$rel"; then
      utf16=$((utf16 + 1))
    else
      other=$((other + 1))
      echo "replace MISMATCH: $rel" >&2
    fi
  done < <(sed -n "s|^Files $mine/\(.*\) and $WORK/tree-peer/.* differ\$|\1|p" "$WORK/differ")
  local one_side
  one_side=$(grep -c -v '^Files ' "$WORK/differ" || true)
  { grep -v '^Files ' "$WORK/differ" || true; } | head -n 5 | sed 's/^/      /' >&2
  echo "    $label against sd: $((total - utf16 - other)) of $total files the same, $utf16 UTF-16 files replaced by" \
    "textswap only (sd left them unchanged), $other other differences, $one_side entries on one side only"
  [ "$other" = 0 ] && [ "$one_side" = 0 ]
}

# Both trees, each with every search and replace set.
for kind in $TREES; do
  case $kind in
    scripts)
      TREE=$SCRIPTS_TREE
      if [ -z "$TREE" ]; then
        echo "generating a script tree of $SIZE bytes ..."
        /usr/bin/python3 "$HERE/make_tree.py" "$WORK/tree" "$SIZE"
        TREE="$WORK/tree"
      fi ;;
    server)
      TREE=${SERVER_TREE:-}
      if [ -z "$TREE" ]; then
        echo "generating a server tree of $COPIES copies ..."
        /usr/bin/python3 "$HERE/make_server_tree.py" "$WORK/server" "$COPIES"
        TREE="$WORK/server"
      fi ;;
    *) echo "unknown tree: $kind" >&2; exit 2 ;;
  esac
  echo "== $kind tree: $TREE, $(find "$TREE" -type f | wc -l) files, $(du -sb "$TREE" | cut -f1) bytes; $(uptime)"
  warm "$TREE"
  search_set "default (ignore case)" "$TYPED" "--ignore-case" rg -uu -F -i -l "$TYPED" "$TREE"
  search_set "case-sensitive" "$WORD" "" rg -uu -F -l "$WORD" "$TREE"
  search_set "whole words" "$TYPED" "--ignore-case --whole-words" rg -uu -F -i -w -l "$TYPED" "$TREE"
  if [ "$REPLACE_RUNS" -gt 0 ]; then
    replace_set "replace (ignore case)" "$TYPED" "--ignore-case" "-i" "-f i"
    replace_set "replace case-sensitive" "$WORD" "" "" ""
  fi
  TREE=
done
echo "uptime after: $(uptime)"
