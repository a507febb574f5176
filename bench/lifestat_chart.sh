#!/bin/sh
# Prints the real duration of lifestat's full year chart with the sound off against the
# expected 1 + 2.0 + 1.8 + 0.1 seconds. Usage: sh bench/lifestat_chart.sh [runs]
# Uses the build directory in BUILD_DIR (default: build), building the benchmark there.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target lifestat_chart_bench >/dev/null

status=0
i=1
while [ "$i" -le "$runs" ]; do
  "$build/bin/lifestat_chart_bench" || status=1
  i=$((i + 1))
done
exit "$status"
