#!/usr/bin/env bash
# Both programs' start, from the process's start to the main window's first paint, against a
# bare Qt window, paired run by run with farm-bench (on PATH):
#   bash bench/start/start_time.sh BUILD_DIR [RUNS]
# Under Xvfb when DISPLAY is set (start one with `Xvfb :57 &` and DISPLAY=:57), else offscreen.
# The programs end right after their first paint when TOOLS_EXIT_AFTER_FIRST_PAINT is set.
set -euo pipefail
build=${1:?build folder (configured with -DTOOLS_BENCH=ON)}
runs=${2:-15}
export TOOLS_EXIT_AFTER_FIRST_PAINT=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
echo "platform ${QT_QPA_PLATFORM:-xcb}, load $(cut -d' ' -f1-3 /proc/loadavg)"
for program in textswap/app/textswap varsift/app/varsift; do
  echo "== $(basename "$program") against bench/start/bare_window"
  farm-bench -n "$runs" --vs "$build/bench/start/bare_window" -- "$build/$program"
done
