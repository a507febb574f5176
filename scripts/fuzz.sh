#!/bin/sh
# Builds the fuzz targets (number formats, key decoder, activity files, journal) with clang and
# runs each for a bounded time. Usage: scripts/fuzz.sh [build-dir] [seconds for each target];
# exits non-zero when a fuzzer finds a fault.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-fuzz"}
seconds=${2:-10}

# A build directory made from the fuzz folder alone, as it once was, cannot be configured anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRWC_FUZZERS=ON >/dev/null
cmake --build "$build" -j8 --target number_format_fuzz key_decoder_fuzz fit_decoder_fuzz \
  xml_reader_fuzz journal_fuzz

# Crash inputs land in the build directory, not wherever the script was started.
cd "$build"
for target in number_format_fuzz:64 key_decoder_fuzz:256 fit_decoder_fuzz:8192 xml_reader_fuzz:4096 \
  journal_fuzz:4096; do
  name=${target%%:*}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "-- $name"
  # A hang is a fault too: an input that takes a second is reported as one. The log is kept
  # whole for a failure; a pipe into tail would hide the fuzzer's exit status.
  status=0
  # The activity readers start from real files and may not take more memory than a small
  # multiple of their input: -malloc_limit_mb fails any one allocation above it. Seeds kept in the
  # repository (whole journals, old and new) give the journal's target a start.
  extra=""
  case $name in
    fit_decoder_fuzz) extra="-malloc_limit_mb=16 $root/fuzz/seeds/fit" ;;
    xml_reader_fuzz) extra="-malloc_limit_mb=16 $root/fuzz/seeds/xml" ;;
    *) [ -d "$root/fuzz/seeds/$name" ] && extra="$root/fuzz/seeds/$name" ;;
  esac
  ./bin/"$name" -max_total_time="$seconds" -max_len="${target#*:}" -timeout=1 -print_final_stats=1 \
    "$corpus" $extra >"$build/$name.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    # The fault's own lines (the check or sanitizer that fired, the stack, the input in base64)
    # stand at the log's end: a run on another machine leaves nothing else to read.
    tail -n 80 "$build/$name.log"
    echo "$name found a fault (exit status $status); see $build/$name.log"
    exit "$status"
  fi
  tail -n 3 "$build/$name.log"
done
