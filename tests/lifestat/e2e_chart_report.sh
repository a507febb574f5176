#!/usr/bin/env bash
# lifestat on a real terminal emulator: on the demo runner it draws the year chart, prints the
# lifetime report through RWC_PRINTER, leaves rwc.db2 as it was and hands over to meru on Esc.
#
# usage: e2e_chart_report.sh LIFESTAT MAKE_DEMO
set -u
. "$(dirname "$0")/../e2e/lib.sh"

program=${1:?usage: e2e_chart_report.sh LIFESTAT MAKE_DEMO}
make_demo=${2:?usage: e2e_chart_report.sh LIFESTAT MAKE_DEMO}
work=$e2e_work
cp "$program" "$work/bin/lifestat"
"$make_demo" --today "$e2e_demo_day" "$work/data" >/dev/null || fail "$make_demo failed"
# Colour set 1 with the sound off: the chart takes its 4.9 seconds in waits.
printf '"","","","1","0"\r\n' >"$work/data/rwc.cnf"
cp "$work/data/rwc.db2" "$work/rwc.db2.before"

e2e_start "RWC_PRINTER=$work/printed" "lifestat"

screen_shown() { row 1 | grep -q 'L I F E T I M E'; }
# The demo runner on its day: 1042.5 this year against 1150.6 last year is 91 %, nineteen
# segments.
chart_drawn() {
  local bar percent
  bar=$(row 23)
  percent=$(row 24)
  # The pane drops trailing blanks: the rest of the bar's track is not shown.
  [ "${bar:29}" = "$(printf '█%.0s' $(seq 38))" ] && [ "${percent:45}" = " 91 %" ]
}
page_printed() { [ -f "$work/printed" ] && [ "$(wc -l <"$work/printed")" -eq 66 ]; }

echo "== the chart"
wait_for "the lifetime screen is not shown" screen_shown
t send-keys -t e2e Enter
wait_for "no chart of 91 % with 19 segments" chart_drawn

echo "== the report through RWC_PRINTER"
t send-keys -t e2e F2
sleep 0.3
t send-keys -t e2e Enter
sleep 0.3
t send-keys -t e2e 0 3 0 7 1 9 9 0 Enter
wait_for "no page of 66 lines printed" page_printed
if [ -f "$work/printed" ]; then
  line=$(sed -n 47p "$work/printed")
  [ "$line" = "$(printf '%31sCurrent to Previous:  90.6 %%\r' '')" ] || fail "line 41 of the body is '$line'"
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

e2e_verdict
