#!/usr/bin/env bash
# Two meru sessions on one data folder, in two terminals: each opens weekstat for its own
# participant, and each comes back from it to its own participant's Functions Menu although
# rwc.ovl names the participant of the session that started a program last. Then both start
# evlog with keys that arrive together, and each evlog opens its own session's participant.
# usage: meru_sessions_test.sh BIN_DIR MAKE_DEMO   (BIN_DIR holds meru, weekstat and evlog)
set -u
. "$(dirname "$0")/lib.sh"

bin=${1:?usage: meru_sessions_test.sh BIN_DIR MAKE_DEMO}
for program in meru weekstat evlog; do cp "$bin/$program" "$e2e_work/bin/$program"; done
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
printf '"","","","1","0"\r\n' >"$e2e_work/data/rwc.cnf"
e2e_start "" "meru"
# The second terminal: a window of the same server, in the same folder, with the same settings.
t new-session -d -s other -x 80 -y 25 -c "$e2e_work/data" \
  "env -i PATH=$e2e_work/bin:/usr/bin:/bin HOME=$e2e_work TERM=tmux-256color LANG=C.UTF-8 sh -c 'meru; echo EXIT=\$?; sleep 60'"
t set-option -t other status off >/dev/null

other_shows() { t capture-pane -t other -p | grep -qF -- "$1"; }
other_screen() { t capture-pane -t other -p | sed 's/^/    | /'; }
other_wait() {
  local what=$1 text=$2 i
  for i in $(seq 200); do
    if other_shows "$text"; then return 0; fi
    sleep 0.05
  done
  fail "$what; the other screen is:"
  other_screen
}

wait_for "no participants menu" shows "P A R T I C I P A N T S"
other_wait "no participants menu in the other terminal" "P A R T I C I P A N T S"
# The first terminal opens weekstat for record 1, Johnson; then the other for record 2, Moreau.
t send-keys -t e2e Enter
wait_for "no functions menu for Johnson" shows "Johnson, Pat"
t send-keys -t e2e 2
wait_for "weekstat did not start for Johnson" shows "W E E K L Y"
t send-keys -t other Down Enter
other_wait "no functions menu for Moreau" "Moreau, Claire"
t send-keys -t other 2
other_wait "weekstat did not start for Moreau" "W E E K L Y"
grep -q ',2,' "$e2e_work/data/rwc.ovl" || fail "rwc.ovl does not name record 2: $(cat "$e2e_work/data/rwc.ovl")"

t send-keys -t e2e Escape
wait_for "weekstat did not return to a functions menu" shows "1. Log an Event"
shows "Johnson, Pat" || fail "the first terminal came back to another participant: $(screen_text)"
t send-keys -t other Escape
other_wait "the other weekstat did not return to a functions menu" "1. Log an Event"
other_shows "Moreau, Claire" || fail "the other terminal came back to another participant"

# Log an Event in both terminals at once, a few times: one tmux command sends both keys, so
# both sessions write rwc.ovl and start evlog within a millisecond or so of each other.
for round in 1 2 3 4 5; do
  t send-keys -t e2e 1 \; send-keys -t other 1
  wait_for "evlog did not start in the first terminal (round $round)" shows "Record a"
  other_wait "evlog did not start in the other terminal (round $round)" "Record a"
  shows "Johnson, Pat" || fail "round $round: the first terminal's evlog opened: $(screen_text)"
  other_shows "Moreau, Claire" || fail "round $round: the other terminal's evlog opened another"
  t send-keys -t e2e Escape \; send-keys -t other Escape
  wait_for "evlog did not return to Johnson's menu (round $round)" shows "1. Log an Event"
  other_wait "evlog did not return to Moreau's menu (round $round)" "1. Log an Event"
  shows "Johnson, Pat" || fail "round $round: the first terminal came back to another participant"
  other_shows "Moreau, Claire" || fail "round $round: the other terminal came back to another"
done

t send-keys -t e2e Escape Escape
wait_for "meru did not end" shows "EXIT=0"
e2e_verdict
