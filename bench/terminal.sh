#!/usr/bin/env bash
# Terminal benchmark: each program beside the bare C ncursesw yardstick on an 80 x 25
# pseudo-terminal, the runs of all programs taken in turns. Prints, as medians, the time from the
# program's execve to the last byte of its first complete frame and its peak memory, with the
# ratios to the yardstick and the targets; and the bytes of the first frame, of the full repaint
# after a resize and of the repaint after help closes.
# Targets: every first frame within 1.1 x the bare program's time and 1.5 x its peak memory;
# meru on 32,767 records within 1.1 x meru on 4 records in both; a key that changes nothing
# writes 0 bytes. meru reopening on its Functions Menu replaces rwc.ovl with two flushes; its
# yardstick is the bare program paying the same flushes. Its first key clears the posting's
# message, so the key that changes nothing is measured on meru's plain start only.
# usage: bench/terminal.sh [BUILD_DIR]      RUNS sets the runs of each program (default 21);
#   BEFORE=OTHER_BUILD_DIR runs that build's programs in the same turns, to compare two versions.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-21}
for program in bench_first_frame bench_bare_screen rwc_make_demo evlog weekstat lifestat meru; do
  [ -x "$build/bin/$program" ] || { echo "no $build/bin/$program: build the project first" >&2; exit 2; }
done

# The data on the disk the users' data lives on, not on a memory file system: the flushes of
# rwc.ovl cost what they cost there.
work=$(mktemp -d "${TMPDIR:-/var/tmp}/rwc-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/rwc_make_demo" --today 2026-10-22 "$work/demo" >/dev/null
record=774
# Four participants: the demo's two, twice.
mkdir "$work/four" "$work/full"
cat "$work/demo/rwc.db2" "$work/demo/rwc.db2" >"$work/four/rwc.db2"
# 32,767 participants, the most a record number can address.
cp "$work/demo/rwc.db2" "$work/full/rwc.db2"
for _ in $(seq 14); do
  cat "$work/full/rwc.db2" "$work/full/rwc.db2" >"$work/full/twice" && mv "$work/full/twice" "$work/full/rwc.db2"
done
truncate -s $((32767 * record)) "$work/full/rwc.db2"
for dir in four full; do
  cp "$work/demo/rwc.cnf" "$work/demo/rwc.ovl" "$work/$dir/"
  # What evlog leaves in rwc.ovl after posting for participant 1, started from that Functions
  # Menu; meru announces the posting and rewrites rwc.ovl.
  printf '"F","e","y",1,"1",1\r\n' >"$work/$dir/reopen.ovl"
done
cp "$work/demo/rwc.ovl" "$work/demo/bare.ovl"
# Where meru comes back to, as it hands it to the program it starts: participant 1, the list from
# the top, Log an Event pointed at, evlog started, the data folder.
back_four="RWC_MERU_RETURN=1,1,1,e,$(cd "$work/four" && pwd -P)"
back_full="RWC_MERU_RETURN=1,1,1,e,$(cd "$work/full" && pwd -P)"

# What meru hands to the programs it starts (and to the meru they start again): its check of the
# repeat. meru started from the shell checks, and the harness answers as a terminal that repeats.
handed=RWC_REPEAT=on
f3=1b4f52
f1=1b4f50
esc=1b
b=$build/bin
{
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    "bare C" "$work/demo" - - 6e - "$b/bench_bare_screen"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    "bare C, rwc.ovl flushed" "$work/demo" - - 6e - "$b/bench_bare_screen" "$work/demo/bare.ovl"
  for program in evlog weekstat lifestat; do
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
      "$program" "$work/demo" "bare C:1.1:1.5" - $f3 "$f1,$esc" "$handed" "$b/$program"
  done
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    "meru 4 records" "$work/four" "bare C:1.1:1.5" - $f3 "$f1,$esc" "$b/meru"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    "meru 32,767 records" "$work/full" "bare C:1.1:1.5;meru 4 records:1.1:1.1" - $f3 "$f1,$esc" "$b/meru"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    "meru back, 4 records" "$work/four" "bare C, rwc.ovl flushed:1.1:1.5" "reopen.ovl>rwc.ovl" - "$f1,$esc" "$back_four" "$handed" "$b/meru"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    "meru back, 32,767 rec." "$work/full" "bare C, rwc.ovl flushed:1.1:1.5;meru back, 4 records:1.1:1.1" "reopen.ovl>rwc.ovl" - "$f1,$esc" "$back_full" "$handed" "$b/meru"
  if [ -n "${BEFORE:-}" ]; then
    for program in evlog weekstat lifestat; do
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
        "$program, before" "$work/demo" "bare C:1.1:1.5" - $f3 "$f1,$esc" "$BEFORE/bin/$program"
    done
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
      "meru 4 records, before" "$work/four" "bare C:1.1:1.5" - $f3 "$f1,$esc" "$BEFORE/bin/meru"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
      "meru back 4, before" "$work/four" "bare C, rwc.ovl flushed:1.1:1.5" "reopen.ovl>rwc.ovl" - "$f1,$esc" "$back_four" "$BEFORE/bin/meru"
  fi
} | "$b/bench_first_frame" "$runs"
