#!/bin/sh
# Prints the real duration of lifestat's full year chart with the sound off against the
# specified 1 + 2.0 + 1.8 + 0.1 seconds. Usage: sh bench/lifestat_chart.sh [runs]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
bench="$root/build/bin/lifestat_chart_bench"

# Without the benchmark in the main build, build it beside the project in build-bench/.
if [ ! -x "$bench" ]; then
  wrapper="$root/build-bench/wrapper"
  mkdir -p "$wrapper"
  cat >"$wrapper/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(rwc_bench LANGUAGES C CXX)
set(RWC_TESTS OFF CACHE BOOL "" FORCE)
add_subdirectory("$root" rwc)
include("$root/bench/lifestat.cmake")
CMAKE
  cmake -S "$wrapper" -B "$root/build-bench/out" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build-bench/out" --target lifestat_chart_bench -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
  bench=$(find "$root/build-bench/out" -name lifestat_chart_bench -type f | head -n 1)
fi

status=0
i=1
while [ "$i" -le "$runs" ]; do
  "$bench" || status=1
  i=$((i + 1))
done
exit "$status"
