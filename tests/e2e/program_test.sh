#!/usr/bin/env bash
# One of the system's programs on a real terminal emulator: it starts on demo data in a detached
# tmux of pinned size, TERM and locale, shows its screen, and on Esc hands the terminal to meru
# (a stand-in that leaves a marker) in the same directory, without going back to the shell.
# A start without data files ends with the fatal message left readable at row 10, column 25, and
# a line below it that names meru. A FIFO, /dev/zero or a huge file as rwc.cnf gives the default
# colours; as rwc.ovl it stops the program at once with a message.
#
# usage: program_test.sh PROGRAM MAKE_DEMO [LEAVE_KEY]
set -u
. "$(dirname "$0")/lib.sh"

program=${1:?usage: program_test.sh PROGRAM MAKE_DEMO [LEAVE_KEY]}
make_demo=${2:?usage: program_test.sh PROGRAM MAKE_DEMO [LEAVE_KEY]}
leave_key=${3:-Escape}
name=$(basename "$program")
work=$e2e_work

top_bar_shown() { row 1 | grep -q 'F1-Help.*F2-Options'; }

# The program runs from a folder of its own with the stand-in meru beside it: programs are
# looked up beside the running executable first.
mkdir -p "$work/empty"
cp "$program" "$work/bin/$name"
"$make_demo" --today "$e2e_demo_day" "$work/data" >/dev/null || fail "$make_demo failed"

echo "== $name shows its screen and hands over to meru"
e2e_start "" "$name"
wait_for "no top bar with F1-Help and F2-Options" top_bar_shown
[ -n "$(row 25 | tr -d ' ')" ] || fail "no key bar on row 25"
t send-keys -t e2e "$leave_key"
wait_for "meru not started" test -e "$work/meru-started"
[ "$(cat "$work/meru-started" 2>/dev/null)" = "$work/data" ] ||
  fail "meru started in $(cat "$work/meru-started" 2>/dev/null), not in the data directory"
wait_for "meru's output not on the screen" shows "MERU STAND-IN"
[ "$(t display -p -t e2e '#{alternate_on}')" = "1" ] || fail "the hand-over went back to the shell's screen"
screen_text | grep -q "EXIT=" && fail "$name ended instead of being replaced by meru"

echo "== $name at 80 x 24: the screen without its top bar, help and a dialog over it"
E2E_ROWS=24 e2e_start "" "$name"
main_shown() { [ -n "$(row 24 | tr -d ' ')" ] && ! shows "This screen needs"; }
wait_for "no screen on a 24-row window" main_shown
top_bar_shown && fail "the top bar is shown on a 24-row window"
main=$(screen_text)
for key in F1 F2; do
  t send-keys -t e2e "$key"
  wait_for "nothing opened by $key at 80 x 24" eval '[ "$(screen_text)" != "$main" ]'
  [ -n "$(row 24 | tr -d ' ')" ] || fail "no key bar on row 24 under $key"
  t send-keys -t e2e Escape
  wait_for "the screen not back after $key and Esc at 80 x 24" eval '[ "$(screen_text)" = "$main" ]'
done
t resize-window -t e2e -x 80 -y 25
wait_for "no top bar once the window has 25 rows" top_bar_shown
t send-keys -t e2e "$leave_key"
wait_for "meru not started from a window grown to 25 rows" shows "MERU STAND-IN"

echo "== $name where meru cannot be started, on a terminal without an alternate screen"
mkdir -p "$work/alone"
cp "$program" "$work/alone/$name"
E2E_TERM=linux E2E_PATH=/usr/bin:/bin e2e_start "" "$work/alone/$name"
wait_for "no key bar with TERM=linux" eval '[ -n "$(row 25 | tr -d " ")" ]'
key_bar=$(row 25)
t send-keys -t e2e "$leave_key"
wait_for "$name did not end without meru" eval 'screen_text | grep -q "EXIT="'
message=$(row 10)
[ "${message:24:5}" = "EXIT=" ] || fail "the shell does not go on at row 10, column 25: '$message'"
[ "$(row 25)" = "$key_bar" ] || fail "the key bar was not left as it was: '$(row 25)'"

echo "== $name without data files"
rm -f "$work/meru-started"
e2e_start_in "$work/empty" "" "$name"
wait_for "$name did not end" eval 'screen_text | grep -q "^EXIT="'
screen_text | grep -q '^EXIT=0$' && fail "$name ended with status 0 without its data files"
message=$(row 10)
[ "${message:0:24}" = "                        " ] && [ -n "${message:24}" ] ||
  fail "no message at row 10, column 25: '$message'"
[ "$(row 11)" = "$name is started from meru, which chooses the participant." ] ||
  fail "no line on standard error below the message: '$(row 11)'"
row 12 | grep -q '^EXIT=' || fail "the cursor was not left below the message"
[ -e "$work/meru-started" ] && fail "meru started after a fatal start-up failure"

# Files that would stall a reader: a FIFO nobody writes, a link to /dev/zero, a 100 MB file
# (sparse, a valid line first).
make_strange() {
  rm -f "$2"
  case $1 in
    fifo) mkfifo "$2" ;;
    zero) ln -s /dev/zero "$2" ;;
    huge) printf '"1","2","3","1","1"\r\n' >"$2" && truncate -s 100M "$2" ;;
  esac
}
cp "$work/data/rwc.ovl" "$work/rwc.ovl.good"
for kind in fifo zero huge; do
  echo "== $name with a $kind as rwc.cnf runs with the default colours"
  rm -f "$work/meru-started"
  make_strange "$kind" "$work/data/rwc.cnf"
  e2e_start "" "$name"
  wait_for "no top bar with F1-Help and F2-Options with a $kind as rwc.cnf" top_bar_shown
  t send-keys -t e2e "$leave_key"
  wait_for "meru not started with a $kind as rwc.cnf" test -e "$work/meru-started"

  echo "== $name with a $kind as rwc.ovl stops with a message"
  rm -f "$work/meru-started" "$work/data/rwc.cnf"
  make_strange "$kind" "$work/data/rwc.ovl"
  e2e_start "" "$name"
  wait_for "$name did not end with a $kind as rwc.ovl" eval 'screen_text | grep -q "^EXIT=1$"'
  expected="Not a regular file: rwc.ovl"
  [ "$kind" = huge ] && expected="File too large: rwc.ovl"
  [ "$(row 10)" = "                        $expected" ] ||
    fail "not '$expected' at row 10, column 25: '$(row 10)'"
  row 11 | grep -q '^EXIT=' || fail "more than the message with a $kind as rwc.ovl: '$(row 11)'"
  [ -e "$work/meru-started" ] && fail "meru started with a $kind as rwc.ovl"
  rm -f "$work/data/rwc.ovl" && cp "$work/rwc.ovl.good" "$work/data/rwc.ovl"
done

e2e_verdict
