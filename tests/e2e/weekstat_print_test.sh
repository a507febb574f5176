#!/usr/bin/env bash
# weekstat on a real terminal emulator: the weekly report printed through the options menu and
# the print-setup dialog reaches RWC_PRINTER as one page, and the week ending date typed in the
# dialog is stored in the participant's record; the key bar says where the report went. A printer
# that is a pipe nobody reads fails the report within its time limit, and the date is stored.
# usage: weekstat_print_test.sh WEEKSTAT MAKE_DEMO
set -u
. "$(dirname "$0")/lib.sh"

cp "${1:?usage: weekstat_print_test.sh WEEKSTAT MAKE_DEMO}" "$e2e_work/bin/weekstat"
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
printf '"","","","1","0"\r\n' >"$e2e_work/data/rwc.cnf"
e2e_start "RWC_PRINTER=$e2e_work/printed" "weekstat"

wait_for "the weekly screen is not shown" shows "W E E K L Y"
t send-keys -t e2e F2
wait_for "no options menu" shows ". Clear"
t send-keys -t e2e Enter
wait_for "no print-setup dialog" shows "ENTER WEEK ENDING DATE"
t send-keys -t e2e 1 2 3 1 2 0 2 6 Enter
page_printed() { [ -f "$e2e_work/printed" ] && [ "$(wc -l <"$e2e_work/printed")" -eq 66 ]; }
wait_for "no page of 66 lines printed" page_printed
wait_for "the key bar does not say where the report went" shows "    Report added to $e2e_work/printed"
wait_for "the screen is not repainted after printing" shows "W E E K L Y"
# The next key takes the notice away and brings the keys back.
t send-keys -t e2e Down
wait_for "the keys are not back after the notice" shows "Esc-Prev Menu"

if [ -f "$e2e_work/printed" ]; then
  [ "$(head -c 12 "$e2e_work/printed" | od -An -c | tr -d ' ')" = '\r\n\r\n\r\n\r\n\r\n\r\n' ] ||
    fail "the page does not start with six empty margin lines"
  line=$(sed -n 11p "$e2e_work/printed")
  case "$line" in
    *"For Week Ended: 12-31-2026"*) ;;
    *) fail "line 5 of the body is '$line'" ;;
  esac
  [ "$(tr -d '\r\n' <"$e2e_work/printed" | tr -d '[:print:]' | wc -c)" -eq 0 ] ||
    fail "the page holds characters other than printable ones and CR LF"
  [ "$(grep -c $'\f' "$e2e_work/printed")" -eq 0 ] || fail "the page holds a form feed"
fi
stored=$(od -An -t d2 -j 277 -N 6 "$e2e_work/data/rwc.db2" | tr -s ' ')
[ "$stored" = " 12 31 2026" ] || fail "the stored week ending date is$stored"

t send-keys -t e2e Escape
wait_for "meru not started" test -e "$e2e_work/meru-started"
rm -f "$e2e_work/meru-started"

echo "== a printer that is a pipe nobody reads"
mkfifo "$e2e_work/lpt1" || fail "no pipe made"
e2e_start "RWC_PRINTER=$e2e_work/lpt1" "weekstat"
wait_for "the weekly screen is not shown" shows "W E E K L Y"
t send-keys -t e2e F2
wait_for "no options menu" shows ". Clear"
t send-keys -t e2e Enter
wait_for "no print-setup dialog" shows "ENTER WEEK ENDING DATE"
t send-keys -t e2e 0 1 0 7 2 0 2 7 Enter
# The printer gets five seconds to take the page; then the report is skipped and said so.
wait_for "the failure is not said" shows "took nothing within 5 seconds"
wait_for "the notice is not the failure's" shows "    The report was not printed: "
date_stored() { [ "$(od -An -t d2 -j 277 -N 6 "$e2e_work/data/rwc.db2" | tr -s ' ')" = " 1 7 2027" ]; }
wait_for "the week ending date is not stored" date_stored
t send-keys -t e2e Escape
wait_for "Esc does not leave for meru" test -e "$e2e_work/meru-started"
e2e_verdict
