#!/usr/bin/env bash
# Bytes evlog writes to the terminal for one day-pointer move and for one typed digit (target:
# under 64 bytes each), on the demo data.
# usage: bench/evlog_keys.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/rwc_make_demo" --today 2026-10-22 "$work/data" >/dev/null
cd "$work/data"
ctrl_right=1b5b313b3543
down=1b5b42
# Two Ctrl+Right reach the day area: then Down moves the day pointer (twice, to see it repeat).
python3 "$here/key_bytes.py" "$build/bin/evlog" "$ctrl_right,$ctrl_right" "$down" "$down" |
  while read -r key bytes; do
    echo "day-pointer move: $bytes bytes (target < 64)"
  done
# Three reach the event area and its distance field: then a digit, and a second one.
python3 "$here/key_bytes.py" "$build/bin/evlog" "$ctrl_right,$ctrl_right,$ctrl_right" 35 36 |
  while read -r key bytes; do
    echo "typed digit: $bytes bytes (target < 64)"
  done
