#!/usr/bin/env bash
# evlog on a real terminal while another program holds the participant's record: the posting
# waits and says so on row 25, Esc ends the wait with nothing written, and the event typed is
# still on the screen.
# usage: lock_wait_test.sh EVLOG MAKE_DEMO
set -u
. "$(dirname "$0")/lib.sh"

cp "${1:?usage: lock_wait_test.sh EVLOG MAKE_DEMO}" "$e2e_work/bin/evlog"
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
cp "$e2e_work/data/rwc.db2" "$e2e_work/before.db2"

# The other program: a lock on record 1's 774 bytes, held until it is ended.
python3 - "$e2e_work/data/rwc.db2" "$e2e_work/holding" <<'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX, 774, 0, 0)
open(sys.argv[2], "w").close()
time.sleep(60)
PY
holder=$!
end_holder() {
  kill "$holder" 2>/dev/null
  e2e_cleanup
}
trap end_holder EXIT
wait_for "the other program does not hold the record" test -e "$e2e_work/holding"

e2e_start "" "evlog"
wait_for "the record screen is not shown" shows "Record a Run"
t send-keys -t e2e C-Right
t send-keys -t e2e C-Right
t send-keys -t e2e C-Right
wait_for "the event area has no legend" shows "Tab"
t send-keys -t e2e 7 . 5 Enter
wait_for "no verification box" shows "Verify Run"
t send-keys -t e2e Enter
wait_for "row 25 does not say the record is in use" \
  sh -c "tmux -L $e2e_socket capture-pane -t e2e -p | sed -n 25p | grep -qF 'in use by another program: waiting'"
t send-keys -t e2e Escape
wait_for "Esc did not end the wait" \
  sh -c "! tmux -L $e2e_socket capture-pane -t e2e -p | grep -qF 'in use by another program'"
row 14 | grep -qF "7.5" || fail "the distance typed is gone: row 14 is '$(row 14)'"
cmp -s "$e2e_work/before.db2" "$e2e_work/data/rwc.db2" || fail "rwc.db2 was written"
[ -e "$e2e_work/meru-started" ] && fail "evlog ended instead of giving the screen back"

e2e_verdict
