#!/bin/sh
# A folder import killed in the middle (SIGKILL, no chance to tidy up), then run again: each
# activity is posted exactly once, each with its one line in rwc.jnl, and the record's lifetime
# distance has grown by each activity once.
#
# usage: import_interrupted_test.sh MERU MAKE_DEMO
set -u
meru=$(realpath "${1:?usage: import_interrupted_test.sh MERU MAKE_DEMO}")
make_demo=$(realpath "${2:?usage: import_interrupted_test.sh MERU MAKE_DEMO}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir "$work/data" "$work/watch"
cd "$work/data" || exit 1
"$make_demo" --today 2026-12-16 . >/dev/null || exit 1
# The events counted are the import's own: the demo's year of history goes.
rm -f rwc.jnl
lifetime() { "$meru" --export - | awk -F, 'NR == 2 { print $11 }'; }
events() { grep -c ',event,' rwc.jnl 2>/dev/null || echo 0; }
before=$(lifetime)

# 400 runs of 5 km in 2026, each an hour after the one before: with the demo runner's current
# week in December, each goes into the year and the lifetime only.
count=400
i=0
while [ "$i" -lt "$count" ]; do
  day=$((i / 12 + 1))
  month=$((day / 28 + 1))
  dom=$((day % 28 + 1))
  hour=$((i % 12 + 6))
  start=$(printf '2026-%02d-%02dT%02d:00:00+01:00' "$month" "$dom" "$hour")
  cat >"$work/watch/run$i.tcx" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2">
<Activities><Activity Sport="Running"><Id>$start</Id>
<Lap StartTime="$start"><TotalTimeSeconds>1800</TotalTimeSeconds><DistanceMeters>5000</DistanceMeters></Lap>
</Activity></Activities></TrainingCenterDatabase>
EOF
  i=$((i + 1))
done

# Killed once a few activities are in: not all of them may be.
"$meru" --import --record 1 "$work/watch" >"$work/first.out" 2>&1 &
pid=$!
tries=0
while [ "$(events)" -lt 5 ] && [ "$tries" -lt 2000 ] && kill -0 "$pid" 2>/dev/null; do
  tries=$((tries + 1))
  sleep 0.005
done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
posted_first=$(events)
echo "killed after $posted_first of $count activities"
[ "$posted_first" -gt 0 ] || fail "the first run posted nothing before it was killed"
[ "$posted_first" -lt "$count" ] || fail "the first run finished before it was killed: nothing was interrupted"

"$meru" --import --record 1 "$work/watch" >"$work/second.out" 2>"$work/second.err"
status=$?
grep -v "^meru: record 1: the current week" "$work/second.err"
[ "$status" -eq 0 ] || fail "the second run: exit status $status: $(cat "$work/second.err")"
already=$(grep -c 'already in the history$' "$work/second.out")
posted=$(grep -c 'year and lifetime only$' "$work/second.out")
[ "$already" -ge "$posted_first" ] ||
  fail "the second run found $already in the history, the first posted $posted_first"
[ $((already + posted)) -eq "$count" ] ||
  fail "the second run: $already already in the history and $posted posted, not $count"

# Exactly once each: one event line per file, no file twice.
[ "$(events)" -eq "$count" ] || fail "rwc.jnl holds $(events) events, not $count"
twice=$(grep ',event,' rwc.jnl | grep -o 'run[0-9]*\.tcx' | sort | uniq -d)
[ -z "$twice" ] || fail "posted twice: $twice"
missing=$(grep ',event,' rwc.jnl | grep -o 'run[0-9]*\.tcx' | sort -u | wc -l)
[ "$missing" -eq "$count" ] || fail "$missing different files in rwc.jnl, not $count"
# 5 km is 3.1 miles to the demo runner: the lifetime grew by 400 of them.
after=$(lifetime)
awk -v b="$before" -v a="$after" -v n="$count" \
  'BEGIN { d = a - b - n * 3.1; exit !(d < 0.01 && d > -0.01) }' ||
  fail "the lifetime went from $before to $after, not by $count times 3.1"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
