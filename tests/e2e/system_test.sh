#!/usr/bin/env bash
# The whole system on a real terminal emulator: from meru, log an event with evlog, come back to
# meru, open weekstat, show All and find the event in its day's row.
# usage: system_test.sh BIN_DIR MAKE_DEMO   (BIN_DIR holds meru, evlog and weekstat)
# With E2E_ROWS=24 the same runs in a window one row short, which shows no top bar: the screens
# are known by their key bars and tables instead of their titles.
set -u
. "$(dirname "$0")/lib.sh"

bin=${1:?usage: system_test.sh BIN_DIR MAKE_DEMO}
for program in meru evlog weekstat; do cp "$bin/$program" "$e2e_work/bin/$program"; done
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
printf '"","","","1","0"\r\n' >"$e2e_work/data/rwc.cnf"
e2e_start "" "meru"
# The window row of a screen row.
shift=$((25 - ${E2E_ROWS:-25}))
participants_menu() { shows "A Add   E View/Edit"; }

wait_for "no participants menu" participants_menu
t send-keys -t e2e F1
wait_for "no help on the participants menu" shows "The Participants Menu lists"
t send-keys -t e2e Escape
wait_for "the help not closed by Esc" eval '! shows "The Participants Menu lists"'
t send-keys -t e2e Enter
wait_for "no functions menu" shows "1. Log an Event"
t send-keys -t e2e Enter
wait_for "evlog did not start" shows "Record a Run"
# Wednesday: week area, day area with two Downs, event area; 7 miles in 1 hour 2 minutes.
t send-keys -t e2e C-Right C-Right Down Down C-Right
wait_for "the event area has no legend" shows "Tab"
t send-keys -t e2e 7 Tab 1 Tab 0 2 Enter
wait_for "no verification box" shows "Verify Run"
t send-keys -t e2e Enter
wait_for "meru does not say that the event was posted" shows "Event posted for Johnson, Pat."
t send-keys -t e2e Down Enter
wait_for "weekstat did not start" shows "Previous Week Ended:"
t send-keys -t e2e Enter
wednesday() { row $((12 - shift)) | grep -qF "│Wednesday│   7.0 │   1   2   0  │"; }
wait_for "the event is not in Wednesday's row" wednesday
t send-keys -t e2e Escape
wait_for "weekstat did not return to meru's functions menu" shows "1. Log an Event"
t send-keys -t e2e Escape
wait_for "no participants menu after the functions menu" participants_menu
t send-keys -t e2e Escape
wait_for "meru did not end" shows "EXIT=0"
e2e_verdict
