#!/usr/bin/env bash
# Bytes weekstat writes to the terminal for one move of the day pointer (target: under 64), on
# the demo data.
# usage: bench/weekstat_keys.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/rwc_make_demo" --today 2026-10-22 "$work/data" >/dev/null
cd "$work/data"
down=1b5b42
python3 "$here/key_bytes.py" "$build/bin/weekstat" - "$down" "$down" "$down" |
  while read -r key bytes; do
    echo "pointer move: $bytes bytes (target < 64)"
  done
