#!/bin/sh
# Prints the peak memory of meru --export-history and --export-gear on journals of 1,000 and of
# 1,000,000 lines, beside cat reading the same file (the floor: a C program that only reads it).
# Usage: sh bench/export_memory.sh; uses the build directory in BUILD_DIR (default: build).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target history_open_bench meru >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== meru --export-history and --export-gear: peak memory (KB) against the journal's length"
printf 'record,name,kind,unit,start_distance,retire_distance,retired,current,former_names\r\n1,Road shoes,shoes,mi,0.0,500.0,n,y,\r\n' \
  >"$work/rwc.gea"
for lines in 1000 1000000; do
  "$build/bin/history_open_bench" --write-journal "$work/rwc.jnl" "$lines"
  size=$(($(wc -c <"$work/rwc.jnl") / 1024))
  meru_kb=$(cd "$work" && /usr/bin/time -f %M "$build/bin/meru" --export-history /dev/null 2>&1 >/dev/null | tail -n 1)
  cat_kb=$(/usr/bin/time -f %M cat "$work/rwc.jnl" 2>&1 >/dev/null | tail -n 1)
  gear_kb=$(cd "$work" && /usr/bin/time -f %M "$build/bin/meru" --export-gear /dev/null 2>&1 >/dev/null | tail -n 1)
  printf 'export-history, %8d lines (%7d KB): meru %6d KB, cat %6d KB  (target: the same for both lengths)\n' \
    "$lines" "$size" "$meru_kb" "$cat_kb"
  printf 'export-gear,    %8d lines (%7d KB): meru %6d KB  (target: the same for both lengths)\n' \
    "$lines" "$size" "$gear_kb"
done
