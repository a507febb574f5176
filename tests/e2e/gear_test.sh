#!/usr/bin/env bash
# Gear on a real terminal emulator: in meru add shoes and make them current, post an event through
# evlog, and find its distance on the Gear screen, in History and in the journal's line; then a
# second pair takes over and the next event counts for it alone.
# usage: gear_test.sh BIN_DIR MAKE_DEMO   (BIN_DIR holds meru and evlog)
set -u
. "$(dirname "$0")/lib.sh"

bin=${1:?usage: gear_test.sh BIN_DIR MAKE_DEMO}
for program in meru evlog; do cp "$bin/$program" "$e2e_work/bin/$program"; done
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
printf '"","","","1","0"\r\n' >"$e2e_work/data/rwc.cnf"
e2e_start "" "meru"
# In the 24-row mode the top bar is left out and every other row is one higher.
up=0
[ "${E2E_ROWS:-25}" = 24 ] && up=1
list_row() { row $(($1 - up)); }

wait_for "no participants menu" shows "Participant 1 of 2"
t send-keys -t e2e Enter
wait_for "no functions menu" shows "9. Gear"
t send-keys -t e2e 9
wait_for "the Gear screen did not open" shows "No gear yet"
# Shoes with a comma and quotes in the name, 100 miles gone already, to retire at 105.
t send-keys -t e2e a
wait_for "no form to add gear" shows "Distance gone already"
t send-keys -t e2e 'Road, "blue"' Enter Enter 100 Enter 105 Enter
wait_for "the shoes were not added" shows 'Road, "blue" added.'
t send-keys -t e2e Enter
wait_for "the shoes did not become current" shows 'Road, "blue" is the current gear.'
t send-keys -t e2e Escape
wait_for "Gear did not return to the functions menu" shows "1. Log an Event"

# 7 miles on Wednesday, as evlog takes them.
post() {
  t send-keys -t e2e 1
  wait_for "evlog did not start" shows "Record a Run"
  t send-keys -t e2e C-Right C-Right Down Down C-Right
  wait_for "the event area has no legend" shows "Tab"
  t send-keys -t e2e "$1" Enter
  wait_for "no verification box" shows "Verify Run"
  t send-keys -t e2e Enter
  wait_for "meru does not say that the event was posted" shows "Event posted for Johnson, Pat."
}
post 7
# 107 miles of 105: the warning follows the news of the posting.
wait_for "no word that the shoes are due" shows 'Time to retire Road, "blue": it has gone 107.0'
t send-keys -t e2e 9
road_row() { list_row 7 | grep -qF 'Road, "blue"         shoes    107.0      1'; }
wait_for "the Gear screen does not show 100 + 7 miles and one event" road_row
t send-keys -t e2e Escape
wait_for "no functions menu after Gear" shows "9. Gear"
t send-keys -t e2e 7
wait_for "History did not open" shows "Events, newest first"
t send-keys -t e2e g
gear_column() { list_row 7 | grep -qF '7.0   ' && list_row 7 | grep -qF 'Road, "blue"'; }
wait_for "History does not show the event's gear" gear_column
t send-keys -t e2e Tab Tab
wait_for "no page of distance per gear" shows "Distance per gear"
per_gear() { list_row 7 | grep -qE 'Road, "blue" +shoes +1 +7\.0'; }
wait_for "the page per gear does not show the shoes with 7 miles" per_gear
t send-keys -t e2e Escape

# A second pair takes over between two postings.
wait_for "no functions menu after History" shows "9. Gear"
t send-keys -t e2e 9
wait_for "the Gear screen did not open again" shows "1-1 of 1"
t send-keys -t e2e a
wait_for "no form to add the second pair" shows "Distance gone already"
t send-keys -t e2e Trail Enter Enter Enter Enter
wait_for "the second pair was not added" shows "Trail added."
t send-keys -t e2e Enter
wait_for "the second pair did not become current" shows "Trail is the current gear."
t send-keys -t e2e Escape
wait_for "no functions menu before the second posting" shows "1. Log an Event"
post 3
t send-keys -t e2e 9
both() {
  list_row 7 | grep -qF 'Road, "blue"         shoes    107.0      1' &&
    list_row 8 | grep -qF 'Trail                shoes      3.0      1'
}
wait_for "each pair does not keep its own event" both
t send-keys -t e2e Escape
wait_for "no functions menu at the end" shows "9. Gear"
t send-keys -t e2e Escape
wait_for "no participants menu at the end" shows "Participant 1 of 2"
t send-keys -t e2e Escape
wait_for "meru did not end" shows "EXIT=0"

journal="$e2e_work/data/rwc.jnl"
head -n 1 "$journal" | grep -q ',gear,' || fail "the journal's header has no gear column"
grep -q ',Wednesday,7,mi,.*,"Road, ""blue""",' "$journal" ||
  fail "the first event's line does not name the shoes: $(cat -A "$journal")"
grep -q ',Wednesday,3,mi,.*,Trail,' "$journal" ||
  fail "the second event's line does not name the second pair: $(cat -A "$journal")"
(cd "$e2e_work/data" && "$e2e_work/bin/meru" --export-gear -) >"$e2e_work/gear.csv" 2>&1 ||
  fail "meru --export-gear ended with $?"
grep -qF '"Road, ""blue""",shoes,107,mi,1,' "$e2e_work/gear.csv" ||
  fail "the export does not give the shoes 107 miles: $(cat "$e2e_work/gear.csv")"
e2e_verdict
