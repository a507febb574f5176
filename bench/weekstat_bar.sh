#!/bin/sh
# The real duration of a full 20-block tracking bar of weekstat against its designed pacing
# (sound off: 1 + 2.0 + 1.8 + 0.1 seconds; target within 3 %). Usage: bench/weekstat_bar.sh [runs]
# Uses the build directory in BUILD_DIR (default: build), building the benchmark there.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target weekstat_bar_clock >/dev/null
"$build/bin/weekstat_bar_clock" "${1:-3}"
