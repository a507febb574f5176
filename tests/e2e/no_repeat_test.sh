#!/usr/bin/env bash
# A terminal that claims the repeat (TERM=xterm-256color) and ignores it: through no_repeat, which
# drops every repeat before tmux sees it, each program's screen is the same as on tmux itself,
# which repeats; so are meru's. With the repeat forced on (RWC_REPEAT=on) the same filter garbles the screen, which shows that it drops
# what it should.
#
# usage: no_repeat_test.sh BIN_DIR MAKE_DEMO NO_REPEAT
set -u
. "$(dirname "$0")/lib.sh"

bin=${1:?usage: no_repeat_test.sh BIN_DIR MAKE_DEMO NO_REPEAT}
make_demo=${2:?usage: no_repeat_test.sh BIN_DIR MAKE_DEMO NO_REPEAT}
no_repeat=${3:?usage: no_repeat_test.sh BIN_DIR MAKE_DEMO NO_REPEAT}
work=$e2e_work
export E2E_TERM=xterm-256color

for program in meru evlog weekstat lifestat; do cp "$bin/$program" "$work/bin/"; done
cp "$no_repeat" "$work/no_repeat"
"$make_demo" --today "$e2e_demo_day" "$work/data" >/dev/null || fail "$make_demo failed"
cp "$work/data/rwc.ovl" "$work/rwc.ovl.demo"

key_bar_shown() { row 25 | grep -q '[A-Za-z]'; }
# What the screen shows, cell by cell with its colours, once it has been still for a moment: a
# glyph sent through the line-drawing set or as a blank on its colour counts as itself.
settled_screen() {
  local before="" now
  wait_for "nothing on the key bar" key_bar_shown || return
  for _ in $(seq 40); do
    sleep 0.1
    now=$(t capture-pane -t e2e -p -e -N)
    [ "$now" = "$before" ] && break
    before=$now
  done
  printf '%s\n' "$now" | python3 "$(dirname "$0")/cells.py"
}

# The screens of one program: its first, and after a key or two that change them.
screens_of() {
  local settings=$1 command=$2 keys=$3
  cp "$work/rwc.ovl.demo" "$work/data/rwc.ovl"
  e2e_start "$settings" "$command"
  settled_screen
  for key in $keys; do
    t send-keys -t e2e "$key"
    sleep 0.3
    settled_screen
  done
}

for run in "evlog:F1" "weekstat:F2" "lifestat:F1" "meru:Down Enter"; do
  program=${run%%:*}
  keys=$(echo "${run#*:}" | tr ' ' '\n')
  echo "== $program: the same screens through a terminal that ignores the repeat"
  screens_of "" "$program" "$keys" >"$work/repeating"
  screens_of "" "$work/no_repeat $program" "$keys" >"$work/ignoring"
  grep -q '[A-Za-z]' "$work/repeating" || fail "$program showed nothing"
  if ! cmp -s "$work/repeating" "$work/ignoring"; then
    fail "$program looks different where the repeat is ignored:"
    diff "$work/repeating" "$work/ignoring" | head -20 | sed 's/^/    | /'
  fi
done

echo "== with RWC_REPEAT=on the check is skipped, and the ignored repeats show"
screens_of "RWC_REPEAT=on" "$work/no_repeat evlog" "" >"$work/forced"
screens_of "" "evlog" "" >"$work/repeating"
cmp -s "$work/repeating" "$work/forced" && fail "evlog looked right with the repeats dropped and forced on"

echo "== with RWC_REPEAT=off nothing is repeated, and the screen is the same"
screens_of "RWC_REPEAT=off" "evlog" "" >"$work/off"
cmp -s "$work/repeating" "$work/off" || fail "evlog with RWC_REPEAT=off looks different"

e2e_verdict
