#!/usr/bin/env bash
# Runs every benchmark of the system on the build directory and prints their figures.
# usage: bench/all.sh [BUILD_DIR]   (build it first: sh scripts/build.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)

echo "== terminal: first frame, its bytes, an unchanged repaint, peak memory"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/rwc_make_demo" "$work/data" >/dev/null
(cd "$work/data" && RUNS=${RUNS:-5} bash "$here/terminal.sh" "$build" \
  "$build/bin/evlog" "$build/bin/weekstat" "$build/bin/lifestat")
echo "== bytes for single keys"
bash "$here/evlog_keys.sh" "$build"
bash "$here/weekstat_keys.sh" "$build"
echo "== pacing of the animations on a real clock"
BUILD_DIR=$build sh "$here/weekstat_bar.sh" 3
BUILD_DIR=$build sh "$here/lifestat_chart.sh" 3
echo "== tones through ALSA"
sh "$here/sound_bar.sh" "$build"
