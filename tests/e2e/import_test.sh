#!/usr/bin/env bash
# Import on a real terminal emulator: from meru's Functions Menu, Import on a folder of a watch's
# files, the ride chosen beside the runs, G gives the first run other shoes than the current ones,
# Enter posts them, and History lists each activity on the day it happened, newest first, with its
# line in rwc.jnl.
# usage: import_test.sh BIN_DIR MAKE_DEMO ACTIVITIES   (ACTIVITIES: tests/data/activities)
set -u
. "$(dirname "$0")/lib.sh"

bin=${1:?usage: import_test.sh BIN_DIR MAKE_DEMO ACTIVITIES}
activities=${3:?usage: import_test.sh BIN_DIR MAKE_DEMO ACTIVITIES}
cp "$bin/meru" "$e2e_work/bin/meru"
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
# History is to show the imported activities alone: the demo's year of history goes.
rm -f "$e2e_work/data/rwc.jnl"
printf '"","","","1","0"\r\n' >"$e2e_work/data/rwc.cnf"
# The runner's shoes: the road shoes are current.
printf 'record,name,kind,unit,start_distance,retire_distance,retired,current,former_names\r\n%s\r\n%s\r\n' \
  '1,Road shoes,shoes,mi,0,,n,y,' '1,Trail shoes,shoes,mi,0,,n,n,' >"$e2e_work/data/rwc.gea"
# A watch's folder: two runs and a ride, from 2015 and 2017, before the demo runner's years.
watch="$e2e_work/watch/GARMIN/Activity"
mkdir -p "$watch"
for file in garmin-fenix-5-run.fit activity-small-fenix2-run.fit garmin-fenix-5-bike.fit; do
  cp "$activities/fit/$file" "$watch/"
done
e2e_start "" "meru"

wait_for "no participants menu" shows "Participant 1 of 2"
t send-keys -t e2e Enter
wait_for "no Import in the functions menu" shows "8. Import"
wait_for "Gear is no longer the last entry" shows "9. Gear"
t send-keys -t e2e 8
wait_for "Import did not ask for a file or folder" shows "The file or folder to import"
t send-keys -t e2e -l "$watch"
t send-keys -t e2e Enter
wait_for "no list of activities" shows "Where it goes"
# In the order they happened: the 2015 run, the 2017 run, the ride the next day.
wait_for "the 2015 run is not first" shows "►√ 08-15-2015 running          5.6  0:47:12   8:26 lifetime only"
wait_for "the 2017 run is not listed" shows "√ 06-11-2017 running          0.1  0:00:57"
wait_for "the ride is not left out" shows "  06-12-2017 cycling          0.3  0:01:00   3:20 a ride: not posted"
wait_for "the current gear is not named" shows "Gear: Road shoes (current)"
t send-keys -t e2e g
wait_for "G did not offer the gear" shows "Gear for 08-15-2015, running 5.6:"
wait_for "the current gear is not pointed in the box" shows "► * Road shoes"
t send-keys -t e2e Down
sleep 0.1
t send-keys -t e2e Enter
wait_for "the run did not get the trail shoes" shows "Gear: Trail shoes  "
t send-keys -t e2e Down
sleep 0.1
t send-keys -t e2e Down
sleep 0.1
t send-keys -t e2e Space
wait_for "Space did not choose the ride" shows "√ 06-12-2017 cycling          0.3  0:01:00   3:20 lifetime only"
wait_for "the count of chosen is not 3" shows "1-3 of 3   3 chosen"
t send-keys -t e2e Enter
wait_for "meru does not say what was posted" shows "Import: 3 posted, 0 skipped, 0 refused."
t send-keys -t e2e 7
wait_for "History did not open" shows "Events, newest first"
in_row() { row "$1" | grep -qF "$2"; }
rows=${E2E_ROWS:-25}
first=$((rows == 25 ? 7 : 6))
wait_for "the ride is not at the top of History" in_row "$first" "06-12-2017 Mon      0.3   0:01:00"
wait_for "the 2017 run is not second" in_row $((first + 1)) "06-11-2017 Sun      0.1   0:00:57"
wait_for "the 2015 run is not third" in_row $((first + 2)) "08-15-2015 Sat      5.6   0:47:12"
t send-keys -t e2e Escape
wait_for "History did not return to the functions menu" shows "8. Import"
t send-keys -t e2e Escape
wait_for "no participants menu after the functions menu" shows "Participant 1 of 2"
t send-keys -t e2e Escape
wait_for "meru did not end" shows "EXIT=0"

journal="$e2e_work/data/rwc.jnl"
[ "$(grep -c ',event,' "$journal")" -eq 3 ] || fail "rwc.jnl does not hold three events: $(cat "$journal")"
grep -qF ',Sunday,0.15756,km,0.1,mi,0,0,57,,,,,,2017-06-11T07:34:09-07:00,garmin-fenix-5-run.fit device 3945849289 created 2017-06-11T14:34:09Z,' \
  "$journal" || fail "rwc.jnl does not hold the 2017 run's line: $(cat -A "$journal")"
grep -qF ',2015-08-15T' "$journal" || fail "rwc.jnl does not hold the 2015 run"
grep -F ',2015-08-15T' "$journal" | grep -qF ',Trail shoes,' ||
  fail "the 2015 run's line does not name the trail shoes: $(grep -F ',2015-08-15T' "$journal")"
[ "$(grep -cF ',Road shoes,' "$journal")" -eq 2 ] ||
  fail "the 2017 run and the ride do not name the road shoes: $(cat "$journal")"
[ "$(cat "$e2e_work/.local/state/rwc/last-import" 2>/dev/null)" = "$watch" ] ||
  fail "the folder of the import is not kept as the last"
e2e_verdict
