#!/usr/bin/env bash
# Starts PROGRAM (a copy, in a folder of its own) where only a connection tells whether the
# display answers. An X server that listens on its abstract socket alone (no socket file, as
# in a sandbox with a private /tmp), with or without a Wayland display named beside it whose
# compositor is gone, shows the window: the program ends after its first paint with 0 and
# logs nothing. That Wayland display without an X server is refused: the program logs that
# the window system could not be had and ends with 0 (not aborted by Qt).
# Exits 77 (skipped) where Xvfb is missing.
#   bash tests/gui/display_start.sh PROGRAM
set -u
program=${1:?program to start}
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: the start under an X server is not checked"
  exit 77
fi
work=$(mktemp -d /tmp/display-start.XXXXXX)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$program" "$work/"
mkdir -m 700 "$work/run"
# start_x_server: a fresh Xvfb for one start, as a sandbox has it: on its abstract socket
# alone, with no other client, so that it resets itself whenever its last client leaves. It
# picks a free display number and writes it once it takes clients.
start_x_server() {
  rm -f "$work/display-number"
  mkfifo "$work/display-number"
  Xvfb -displayfd 3 -nolisten unix -nolisten tcp 3>"$work/display-number" 2>"$work/xvfb.log" &
  xvfb=$!
  read -r number <"$work/display-number"
  if [ -z "$number" ]; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
  fi
  if [ -e "/tmp/.X11-unix/X$number" ]; then
    echo "Xvfb made a socket file; the case needs a server on its abstract socket alone"; exit 1
  fi
}
stop_x_server() {
  kill "$xvfb"; wait "$xvfb" 2>/dev/null; xvfb=""
}

failed=0
# start EXPECTED_LOG VARIABLES...: runs the copy with only the display variables given.
start() {
  local expect_log=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR="$work/run" TOOLS_EXIT_AFTER_FIRST_PAINT=1 "$@" \
    timeout 60 "$work/$(basename "$program")" >"$work/out.log" 2>&1
  local code=$?
  local logged=no
  grep -qF 'load interface [render] failed!' "$work/out.log" && logged=yes
  if [ "$code" != 0 ] || [ "$logged" != "$expect_log" ]; then
    echo "FAILED with $*: exit $code, display refusal logged: $logged (expected $expect_log)"
    cat "$work/out.log"
    failed=1
  fi
}
for wayland in "" "WAYLAND_DISPLAY=wayland-gone" "WAYLAND_DISPLAY=wayland-gone XDG_SESSION_TYPE=wayland"; do
  start_x_server
  # shellcheck disable=SC2086  # the Wayland variables are words of their own
  start no DISPLAY=":$number" $wayland
  stop_x_server
done
start yes WAYLAND_DISPLAY=wayland-gone
start yes DISPLAY="" WAYLAND_DISPLAY=""
exit $failed
