#!/bin/sh
# Prints how long meru's History takes to open on a 100,000-line journal, beside a 100-line one.
# Usage: sh bench/history.sh [runs]; uses the build directory in BUILD_DIR (default: build).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target history_open_bench >/dev/null
echo "== meru's History on a long journal"
"$build/bin/history_open_bench" "${1:-5}"
