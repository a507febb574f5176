#!/bin/sh
# Builds the system into a build directory, with its tests and benchmarks (a developer's build).
# Usage: scripts/build.sh [build-dir] [cmake options...]; later options win, so
# -DBUILD_TESTING=OFF -DRWC_BENCHMARKS=OFF builds the programs alone.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DRWC_BENCHMARKS=ON "$@" >/dev/null
cmake --build "$build" -j"$jobs"
