#!/bin/sh
# Tools the comparison benchmarks run beside ours (not needed to build or test).
set -e
apt-get install -y ripgrep sd
