#!/usr/bin/env bash
# The history on a real terminal emulator: from meru, log an event with evlog, come back to meru,
# open History and find the event there, dated on the last Wednesday, and its line in rwc.jnl.
# usage: history_test.sh BIN_DIR MAKE_DEMO   (BIN_DIR holds meru and evlog)
set -u
. "$(dirname "$0")/lib.sh"

bin=${1:?usage: history_test.sh BIN_DIR MAKE_DEMO}
for program in meru evlog; do cp "$bin/$program" "$e2e_work/bin/$program"; done
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
printf '"","","","1","0"\r\n' >"$e2e_work/data/rwc.cnf"
e2e_start "" "meru"

wait_for "no participants menu" shows "P A R T I C I P A N T S"
t send-keys -t e2e Enter
wait_for "no functions menu" shows "7. History"
t send-keys -t e2e Enter
wait_for "evlog did not start" shows "Record a Run"
# Wednesday: week area, day area with two Downs, event area; 7 miles in 1 hour 2 minutes.
t send-keys -t e2e C-Right C-Right Down Down C-Right
wait_for "the event area has no legend" shows "Tab"
t send-keys -t e2e 7 Tab 1 Tab 0 2 Enter
wait_for "no verification box" shows "Verify Run"
t send-keys -t e2e Enter
wait_for "meru does not say that the event was posted" shows "Event posted for Johnson, Pat."
t send-keys -t e2e 7
wait_for "History did not open" shows "H I S T O R Y"
# The pane's clock is UTC (no TZ): the latest Wednesday on or before today.
back=$((($(TZ=UTC date +%u) - 3 + 7) % 7))
wednesday=$(TZ=UTC date -d "-$back days" +%m-%d-%Y)
event_row() { row 7 | grep -qF "$wednesday Wed      7.0   1:02:00     8:51"; }
wait_for "the event is not at the top of the list" event_row
wait_for "the chart has no bar" shows "█"
t send-keys -t e2e Tab
wait_for "no totals page" shows "Totals per month and year"
t send-keys -t e2e Escape
wait_for "History did not return to the functions menu" shows "7. History"
t send-keys -t e2e Escape
wait_for "no participants menu after the functions menu" shows "P A R T I C I P A N T S"
t send-keys -t e2e Escape
wait_for "meru did not end" shows "EXIT=0"

journal="$e2e_work/data/rwc.jnl"
head -n 1 "$journal" | grep -q '^posted,record,last_name,first_name,kind,week,weekday,' ||
  fail "rwc.jnl does not start with its header"
grep -Eq ',1,Johnson,Pat,event,add,Wednesday,7,mi,7,mi,1,2,0,,,,,,,,,[0-9.]+,[0-9a-f]{8},[0-9a-f]{8}'$'\r''$' \
  "$journal" ||
  fail "rwc.jnl does not hold the event's line: $(cat -A "$journal")"
e2e_verdict
