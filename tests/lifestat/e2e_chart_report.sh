#!/usr/bin/env bash
# lifestat on a real terminal emulator: on the demo runner it draws the year chart, prints the
# lifetime report through RWC_PRINTER, leaves rwc.db2 as it was and hands over to meru on Esc.
#
# usage: e2e_chart_report.sh LIFESTAT MAKE_DEMO
set -u
export LC_ALL=C.UTF-8

program=${1:?usage: e2e_chart_report.sh LIFESTAT MAKE_DEMO}
make_demo=${2:?usage: e2e_chart_report.sh LIFESTAT MAKE_DEMO}
work=$(mktemp -d)
socket="rwc-lifestat-$$"
failures=0

t() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

row() { t capture-pane -t e2e -p | sed -n "${1}p"; }
screen_text() { t capture-pane -t e2e -p; }

# Retries the check (a command) for up to ten seconds.
wait_for() {
  local what=$1 i
  shift
  for i in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "$what; the screen is:"
  screen_text | sed 's/^/    | /'
  return 1
}

mkdir -p "$work/bin" "$work/data"
cp "$program" "$work/bin/lifestat"
cat >"$work/bin/meru" <<EOF
#!/bin/sh
pwd >"$work/meru-started"
sleep 60
EOF
chmod +x "$work/bin/meru"
"$make_demo" "$work/data" >/dev/null || fail "$make_demo failed"
# Colour set 1 with the sound off: the chart takes its 4.9 seconds in waits.
printf '"","","","1","0"\r\n' >"$work/data/rwc.cnf"
cp "$work/data/rwc.db2" "$work/rwc.db2.before"

t new-session -d -s e2e -x 80 -y 25 -c "$work/data" \
  "env -i PATH=$work/bin:/usr/bin:/bin HOME=$work TERM=tmux-256color LANG=C.UTF-8 RWC_PRINTER=$work/printed sh -c 'lifestat; echo EXIT=\$?; sleep 60'"
t set-option -t e2e status off >/dev/null

screen_shown() { row 1 | grep -q 'L I F E T I M E'; }
# The demo runner: 1012.8 this year against 1187.2 last year is 85 %, seventeen segments.
chart_drawn() {
  local bar percent
  bar=$(row 23)
  percent=$(row 24)
  # The pane drops trailing blanks: the rest of the bar's track is not shown.
  [ "${bar:29}" = "$(printf '█%.0s' $(seq 34))" ] && [ "${percent:45}" = " 85 %" ]
}
page_printed() { [ -f "$work/printed" ] && [ "$(wc -l <"$work/printed")" -eq 66 ]; }

echo "== the chart"
wait_for "the lifetime screen is not shown" screen_shown
t send-keys -t e2e Enter
wait_for "no chart of 85 % with 17 segments" chart_drawn

echo "== the report through RWC_PRINTER"
t send-keys -t e2e F2
sleep 0.3
t send-keys -t e2e Enter
sleep 0.3
t send-keys -t e2e 0 3 0 7 1 9 9 0 Enter
wait_for "no page of 66 lines printed" page_printed
if [ -f "$work/printed" ]; then
  line=$(sed -n 47p "$work/printed")
  [ "$line" = "$(printf '%31sCurrent to Previous:  85.3 %%\r' '')" ] || fail "line 41 of the body is '$line'"
  line=$(sed -n 11p "$work/printed")
  [ "$line" = "$(printf '%34sThrough: 03-07-1990%25s\r' '' '')" ] || fail "line 5 of the body is '$line'"
  [ "$(tr -d '\r\n' <"$work/printed" | tr -d '[:print:]' | wc -c)" -eq 0 ] ||
    fail "the page holds characters other than printable ones and CR LF"
fi
wait_for "the screen is not repainted after printing" screen_shown

echo "== Esc hands over to meru; rwc.db2 unchanged"
t send-keys -t e2e Escape
wait_for "meru not started" test -e "$work/meru-started"
cmp -s "$work/data/rwc.db2" "$work/rwc.db2.before" || fail "rwc.db2 changed"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
