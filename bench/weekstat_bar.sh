#!/bin/sh
# The real duration of a full 20-block tracking bar of weekstat against its designed pacing
# (sound off: 1 + 2.0 + 1.8 + 0.1 seconds; target within 3 %). Usage: bench/weekstat_bar.sh [runs]
# Uses the build directory in BUILD_DIR (default: build), building the libraries it needs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target rwc_screen_trackbar rwc_frame >/dev/null
mkdir -p "$build/bin"
${CXX:-c++} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror -I"$root/src" "$root/bench/weekstat_bar_clock.cpp" \
  "$build/src/screen/librwc_screen_trackbar.a" "$build/src/screen/librwc_screen_pacing.a" \
  "$build/src/screen/librwc_screen_core.a" "$build/src/frame/librwc_frame.a" \
  "$build/src/platform/librwc_platform.a" -o "$build/bin/weekstat_bar_clock"
"$build/bin/weekstat_bar_clock" "${1:-3}"
