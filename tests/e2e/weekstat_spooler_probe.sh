#!/usr/bin/env bash
# Runs weekstat on a real terminal emulator twice on the demo data and prints the weekly report:
# first to a file through RWC_PRINTER, whose page (as UTF-8) becomes the expected job, then with
# RWC_PRINTER unset, so that the report goes to the spooler's default destination.
# Started by the private spooler's harness with CUPS_SERVER set; WEEKSTAT, MAKE_DEMO and EXPECTED
# come from the environment.
set -u
. "$(dirname "$0")/lib.sh"

cp "$WEEKSTAT" "$e2e_work/bin/weekstat"
"$MAKE_DEMO" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
printf '"","","","1","0"\r\n' >"$e2e_work/data/rwc.cnf"

# Prints the report; $1 is the notice expected on the key bar afterwards.
print_report() {
  wait_for "the weekly screen is not shown" shows "W E E K L Y"
  t send-keys -t e2e F2
  wait_for "no options menu" shows ". Clear"
  t send-keys -t e2e Enter
  wait_for "no print-setup dialog" shows "ENTER WEEK ENDING DATE"
  t send-keys -t e2e 1 2 3 1 2 0 2 6 Enter
  wait_for "the key bar does not say '$1'" shows "    $1"
  wait_for "the screen is not repainted after printing" shows "W E E K L Y"
  t send-keys -t e2e Escape
  wait_for "meru not started" test -e "$e2e_work/meru-started"
  rm -f "$e2e_work/meru-started"
  t kill-server
}

e2e_start "RWC_PRINTER=$e2e_work/printed" "weekstat"
print_report "Report added to $e2e_work/printed"
python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read().decode("cp437").encode("utf-8"))' \
  "$e2e_work/printed" >"$EXPECTED" || fail "no page printed to the file"
[ "$(wc -l <"$EXPECTED")" -eq 66 ] || fail "the page printed to the file is not 66 lines"

spooler="CUPS_SERVER=$CUPS_SERVER"
[ -n "${LPDEST:-}" ] && spooler="$spooler LPDEST=$LPDEST"
e2e_start "$spooler" "weekstat"
print_report "Report sent to printer ${LPDEST:-rwc-text}"
[ ! -e "$e2e_work/data/rwc.prn" ] || fail "the report went to rwc.prn instead of the spooler"
e2e_verdict
