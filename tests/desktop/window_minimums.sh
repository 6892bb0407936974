#!/usr/bin/env bash
# Both programs under a real X server (Xvfb) with a window manager (openbox). Each main window
# has its corner dragged towards 100x100 with the mouse, and each main window and dialog is
# asked for 100x100 as a tool would ask the window manager; each must keep the minimum size
# it gives the window manager (WM_NORMAL_HINTS), and the dialogs, which cannot be resized,
# their one size. Prints what each window keeps.
# Usage: window_minimums.sh <build folder>
# Exit 0 when every window kept its size, 1 on a fault, 77 (skipped) without Xvfb, openbox,
# xdotool or the X utilities.
set -uo pipefail

build=$(cd "${1:?usage: window_minimums.sh <build folder>}" && pwd)
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/window_minimums.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits (at most 20 s) until the command succeeds; false when it never does.
wait_for() {
  local tries=200
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# An X server of our own. A display number is taken only when neither a lock file nor a
# socket of that number exists; the abstract socket counts too, since clients try it first and
# a server in another mount namespace (a private /tmp) may hold it unseen. The screen has an
# odd size, so that the server answering is known to be ours.
screen="1618x1000"
free_display() {
  local n=$1
  [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] &&
    ! grep -qa "/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null
}
ours() { [[ "$(xdpyinfo -display "$1" 2>/dev/null)" =~ dimensions:\ +$screen\ pixels ]]; }
answered_or_ended() { ! kill -0 "$1" 2>/dev/null || ours "$2"; }
display=""
for attempt in 1 2 3 4 5; do
  n=$((100 + (RANDOM % 800)))
  free_display "$n" || continue
  # -noreset: the server would start over when the first client (the check below) leaves.
  Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  wait_for answered_or_ended "$xvfb" ":$n"
  if ours ":$n"; then
    display=":$n"
    break
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
done
[ -n "$display" ] || { echo "no X server could be started:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY="$display"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox=$!
pids+=("$openbox")
wait_for xprop -root -notype _NET_SUPPORTING_WM_CHECK || { echo "openbox did not start"; exit 1; }

# "W H" of a window, and its position "X Y".
size_of() { xwininfo -id "$1" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}'; }
position_of() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}'; }
# "W H" of the size hint named ("minimum" or "maximum"); empty when the window gives none.
hint_of() {
  xprop -id "$1" WM_NORMAL_HINTS | sed -n "s/.*program specified $2 size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p"
}
position_is() { [ "$(position_of "$1")" = "$2" ]; }

# Drags the window's bottom-right corner up and left to 100x100 with the mouse, as a user
# would, and waits until the window manager has ended the drag.
drag_corner_to_100() {
  local id=$1 width height
  xdotool windowmove "$id" 37 41
  wait_for position_is "$id" "37 41" || return 1
  read -r width height <<<"$(size_of "$id")"
  local x=$((37 + width - 2)) y=$((41 + height - 2))
  xdotool mousemove "$x" "$y" mousedown 1
  # The window hands the drag to the window manager, which starts it where the pointer is
  # then: nudge the pointer by a pixel, no further, until the window's size follows it
  # (at most 20 s); only then drag far.
  local tries=200
  while [ "$(size_of "$id")" = "$width $height" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || break
    xdotool mousemove $((x - tries % 2)) $((y - tries % 2))
    sleep 0.1
  done
  xdotool mousemove 137 141 mouseup 1
  xdotool windowmove "$id" 39 43
  wait_for position_is "$id" "39 43"
}

faults=0
# check_window <what> <title pattern, empty for any> <resizable|fixed> <command...>
check_window() {
  local what=$1 title=$2 kind=$3
  shift 3
  "$@" >"$work/program.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local id=""
  # A search fails as a whole when a window goes while it looks (Qt makes and drops helper
  # windows at start): ask again until the window is there (at most 30 s).
  local tries=300
  while [ -z "$id" ] && [ "$tries" -gt 0 ]; do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "${title:-.}" 2>"$work/search.log" | head -n 1)
    tries=$((tries - 1))
    [ -n "$id" ] || sleep 0.1
  done
  if [ -z "$id" ]; then
    echo "FAULT $what: no window appeared"
    kill -0 "$pid" 2>/dev/null || echo "the program has ended"
    for window in $(xdotool search --pid "$pid" 2>/dev/null); do
      xwininfo -id "$window" | grep -E "xwininfo:|Map State"
    done
    cat "$work/search.log" "$work/program.log"
    faults=$((faults + 1))
    kill "$pid" 2>/dev/null
    return
  fi
  local before minimum maximum dragged=""
  before=$(size_of "$id")
  minimum=$(hint_of "$id" minimum)
  maximum=$(hint_of "$id" maximum)
  # A fixed window has no border to drag.
  if [ "$kind" = resizable ]; then
    drag_corner_to_100 "$id"
    dragged=$(size_of "$id")
    echo "$what: ${before/ /x} at start, a corner dragged to 100x100 keeps ${dragged/ /x}"
  fi
  xdotool windowsize "$id" 100 100
  # The window manager handles requests in order: once the move that follows has been
  # made, the resize has been decided.
  xdotool windowmove "$id" 37 41
  wait_for position_is "$id" "37 41" || echo "note $what: the window manager did not move the window"
  local kept
  kept=$(size_of "$id")
  echo "$what: ${before/ /x} at start, asked for 100x100, keeps ${kept/ /x}" \
    "(minimum ${minimum:-none}, maximum ${maximum:-none})" | sed 's/\([0-9]\) \([0-9]\)/\1x\2/g'
  local fault=""
  if [ -z "$minimum" ] || [ "$minimum" = "0 0" ]; then
    fault="the window manager is told no minimum"
  else
    local want_w want_h
    read -r want_w want_h <<<"$minimum"
    [ "$want_w" -ge 100 ] || want_w=100
    [ "$want_h" -ge 100 ] || want_h=100
    [ "$kept" = "$want_w $want_h" ] || fault="it keeps ${kept/ /x}, not its minimum"
    [ -z "$dragged" ] || [ "$dragged" = "$want_w $want_h" ] || fault="a corner drag leaves ${dragged/ /x}, not its minimum"
    if [ "$kind" = fixed ]; then
      [ "$minimum" = "$maximum" ] || fault="its minimum and maximum differ"
      [ "$kept" = "$before" ] || fault="its fixed size changed from ${before/ /x}"
    fi
  fi
  if [ -n "$fault" ]; then
    echo "FAULT $what: $fault"
    faults=$((faults + 1))
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Each program in a folder of its own, so that its settings land there.
for program in varsift textswap; do
  mkdir -p "$work/$program"
  cp "$build/$program/app/$program" "$work/$program/"
done
opener="$build/tests/desktop"

check_window "varsift main window" "" resizable "$work/varsift/varsift"
check_window "varsift remark dialog" "^变量占用说明$" fixed "$opener/varsift_dialog_opener" "$work/varsift" remark
check_window "varsift rename dialog" "^变量替换$" fixed "$opener/varsift_dialog_opener" "$work/varsift" rename
check_window "textswap main window" "" resizable "$work/textswap/textswap"
check_window "textswap history drop-down" "^双击选择记录$" fixed "$opener/textswap_dialog_opener" "$work/textswap" history
check_window "textswap backup dialog" "^备份管理$" fixed "$opener/textswap_dialog_opener" "$work/textswap" backup

if [ "$faults" -gt 0 ]; then
  echo "$faults window(s) do not keep their size"
  kill -0 "$openbox" 2>/dev/null || echo "openbox has ended"
  cat "$work/openbox.log"
  exit 1
fi
echo "every window keeps its size"
