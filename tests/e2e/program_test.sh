#!/usr/bin/env bash
# One of the system's programs on a real terminal emulator: it starts on demo data in a detached
# tmux of pinned size, TERM and locale, shows its screen, and on Esc hands the terminal to meru
# (a stand-in that leaves a marker) in the same directory, without going back to the shell.
# A start without data files ends with the fatal message left readable at row 10, column 25.
#
# usage: program_test.sh PROGRAM MAKE_DEMO [LEAVE_KEY]
set -u
export LC_ALL=C.UTF-8

program=${1:?usage: program_test.sh PROGRAM MAKE_DEMO [LEAVE_KEY]}
make_demo=${2:?usage: program_test.sh PROGRAM MAKE_DEMO [LEAVE_KEY]}
leave_key=${3:-Escape}
name=$(basename "$program")
work=$(mktemp -d)
failures=0
sessions=0
socket="rwc-program-$$-0"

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

start() {
  local directory=$1
  t kill-server 2>/dev/null
  sessions=$((sessions + 1))
  socket="rwc-program-$$-$sessions"
  t new-session -d -s e2e -x 80 -y 25 -c "$directory" \
    "env -i PATH=$work/bin:/usr/bin:/bin HOME=$work TERM=tmux-256color LANG=C.UTF-8 sh -c '$name; echo EXIT=\$?; sleep 60'"
  t set-option -t e2e status off >/dev/null
}

row() { t capture-pane -t e2e -p | sed -n "${1}p"; }
screen_text() { t capture-pane -t e2e -p; }

top_bar_shown() { row 1 | grep -q 'F1-Help.*F2-Options'; }
shows() { screen_text | grep -q -- "$1"; }

# Retries the check (a command) for up to five seconds.
wait_for() {
  local what=$1 i
  shift
  for i in $(seq 100); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "$what; the screen is:"
  screen_text | sed 's/^/    | /'
  return 1
}

# The program runs from a directory of its own with the stand-in meru beside it: programs are
# looked up beside the running executable first.
mkdir -p "$work/bin" "$work/data" "$work/empty"
cp "$program" "$work/bin/$name"
cat >"$work/bin/meru" <<EOF
#!/bin/sh
pwd >"$work/meru-started"
printf '\033[1;1HMERU STAND-IN'
sleep 60
EOF
chmod +x "$work/bin/meru"
"$make_demo" "$work/data" >/dev/null || fail "$make_demo failed"

echo "== $name shows its screen and hands over to meru"
start "$work/data"
wait_for "no top bar with F1-Help and F2-Options" top_bar_shown
[ -n "$(row 25 | tr -d ' ')" ] || fail "no key bar on row 25"
t send-keys -t e2e "$leave_key"
wait_for "meru not started" test -e "$work/meru-started"
[ "$(cat "$work/meru-started" 2>/dev/null)" = "$work/data" ] ||
  fail "meru started in $(cat "$work/meru-started" 2>/dev/null), not in the data directory"
wait_for "meru's output not on the screen" shows "MERU STAND-IN"
[ "$(t display -p -t e2e '#{alternate_on}')" = "1" ] || fail "the hand-over went back to the shell's screen"
screen_text | grep -q "EXIT=" && fail "$name ended instead of being replaced by meru"

echo "== $name without data files"
rm -f "$work/meru-started"
start "$work/empty"
wait_for "$name did not end" shows "^EXIT="
screen_text | grep -q '^EXIT=0$' && fail "$name ended with status 0 without its data files"
message=$(row 10)
[ "${message:0:24}" = "                        " ] && [ -n "${message:24}" ] ||
  fail "no message at row 10, column 25: '$message'"
row 11 | grep -q '^EXIT=' || fail "the cursor was not left below the message"
[ -e "$work/meru-started" ] && fail "meru started after a fatal start-up failure"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
