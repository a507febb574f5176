#!/usr/bin/env bash
# Terminal benchmark: each program beside the bare ncursesw yardstick on an 80 x 25 pseudo-terminal.
# Prints time to the first complete frame, its bytes, the bytes of a repaint in which nothing
# changed and peak memory, as medians of several runs taken in turns, with the ratios to the bare
# program and the targets.
#
# usage: bench/terminal.sh [BUILD_DIR] [PROGRAM[:KEY_HEX] ...]
#   PROGRAM runs in the current directory; KEY_HEX is the key that changes nothing on its screen
#   (default 1b4f52, F3, which no screen uses). Without programs: the device's own probe.
# RUNS sets the number of runs of each program (default 9).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
shift || true
runs=${RUNS:-9}
bare="$build/bin/bench_bare_screen"
[ -x "$bare" ] || { echo "no $bare: build the project first" >&2; exit 2; }
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$build/bin/term_probe:6e")

results=$(mktemp)
trap 'rm -f "$results"' EXIT

for entry in "${programs[@]}"; do
  program=${entry%%:*}
  key=1b4f52
  [ "$entry" != "$program" ] && key=${entry#*:}
  [ -x "$program" ] || { echo "not a program: $program" >&2; exit 2; }
  for _ in $(seq "$runs"); do
    printf '%s\t' "$program" >>"$results"
    python3 "$here/pty_measure.py" "$key" "$program" >>"$results"
    printf '%s\t' "$bare" >>"$results"
    python3 "$here/pty_measure.py" 6e "$bare" >>"$results"
  done
done

python3 - "$results" "$bare" <<'PY'
import json, statistics, sys

path, bare = sys.argv[1], sys.argv[2]
runs = {}
for line in open(path):
    program, figures = line.rstrip("\n").split("\t", 1)
    runs.setdefault(program, []).append(json.loads(figures))

def median(program, key):
    return statistics.median(run[key] for run in runs[program])

base = {key: median(bare, key) for key in ("first_frame_seconds", "first_frame_bytes", "peak_kb")}
print(f"{'program':<22}{'first frame':>14}{'frame bytes':>13}{'no-change':>11}{'peak memory':>13}")
failed = False
for program in runs:
    name = program.rsplit("/", 1)[-1]
    t = median(program, "first_frame_seconds")
    b = median(program, "first_frame_bytes")
    r = max(run["repaint_bytes"] for run in runs[program])
    m = median(program, "peak_kb")
    print(f"{name:<22}{t * 1000:>11.2f} ms{b:>13.0f}{r:>11}{m:>10.0f} KB")
    if program == bare:
        continue
    time_ratio = t / base["first_frame_seconds"]
    memory_ratio = m / base["peak_kb"]
    print(f"{'  ratio to bare':<22}{time_ratio:>13.2f}x{b / base['first_frame_bytes']:>12.2f}x"
          f"{'':>11}{memory_ratio:>12.2f}x")
    checks = [
        ("first frame within 1.5x the bare program's time", time_ratio <= 1.5),
        ("first frame under 12 KB", b < 12 * 1024),
        ("a repaint with nothing changed writes 0 bytes", r == 0),
        ("peak memory within 2x the bare program's", memory_ratio <= 2.0),
    ]
    for text, ok in checks:
        print(f"  {'met ' if ok else 'MISSED'} {text}")
        failed |= not ok
sys.exit(1 if failed else 0)
PY
