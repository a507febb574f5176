#!/bin/sh
# Builds the number-format fuzz target with clang and runs it for a bounded time.
# Usage: scripts/fuzz.sh [build-dir] [seconds]; exits non-zero when the fuzzer finds a fault.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-fuzz"}
seconds=${2:-20}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j8

corpus="$build/corpus"
mkdir -p "$corpus"
# Crash inputs land in the build directory, not wherever the script was started.
cd "$build"
./number_format_fuzz -max_total_time="$seconds" -max_len=64 -print_final_stats=1 "$corpus"
