#!/usr/bin/env bash
# Runs every benchmark of the system on the build directory and prints their figures, each with
# its target.
# usage: bench/all.sh [BUILD_DIR]   (build it first: sh scripts/build.sh)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
status=0

echo "== terminal: first frame and peak memory beside the bare C program, repaint bytes"
bash "$here/terminal.sh" "$build" || status=1
echo "== meru on 4 and on 32,767 records: start-up, End, PgDn, a saved goal"
"$build/bin/meru_records" || status=1
echo "== bytes for single keys"
bash "$here/evlog_keys.sh" "$build" || status=1
bash "$here/weekstat_keys.sh" "$build" || status=1
echo "== pacing of the animations on a real clock"
BUILD_DIR=$build sh "$here/weekstat_bar.sh" 3 || status=1
BUILD_DIR=$build sh "$here/lifestat_chart.sh" 3 || status=1
echo "== tones through ALSA"
sh "$here/sound_bar.sh" "$build" || status=1
"$build/bin/repaint_bytes_bench" "$build/bin" || status=1
BUILD_DIR=$build sh "$here/history.sh" 5 || status=1
echo "== importing activity files from the page cache"
"$build/bin/import_bench" "$build/bench-import" || status=1
"$build/bin/import_plan_bench" || status=1
BUILD_DIR=$build sh "$here/export_memory.sh" || status=1
exit $status
