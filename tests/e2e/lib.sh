# Shared pieces of the pseudo-terminal tests: a private tmux server with one 80 x 25 pane, a
# scratch folder with a stand-in meru, checks that retry while the program draws, and the verdict.
# Source it from a test script: . "$(dirname "$0")/../e2e/lib.sh"
export LC_ALL=C.UTF-8
# The day the demo data is made for, whatever day the tests run: the same figures every day.
e2e_demo_day=2026-10-22

e2e_work=$(mktemp -d)
e2e_sessions=0
e2e_socket="rwc-e2e-$$-0"
e2e_failures=0

t() { tmux -L "$e2e_socket" -f /dev/null "$@"; }
e2e_cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*"
  e2e_failures=$((e2e_failures + 1))
}

row() { t capture-pane -t e2e -p | sed -n "${1}p"; }
screen_text() { t capture-pane -t e2e -p; }
shows() { screen_text | grep -qF -- "$1"; }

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

# bin/ holds copies of the programs under test and a stand-in meru that notes where it was
# started; data/ is the data directory.
mkdir -p "$e2e_work/bin" "$e2e_work/data"
printf '#!/bin/sh\npwd >"%s/meru-started"\nprintf "\\033[1;1HMERU STAND-IN"\nsleep 60\n' "$e2e_work" \
  >"$e2e_work/bin/meru"
chmod +x "$e2e_work/bin/meru"

# Runs a command line in the pane, in the data directory, with a clean pinned environment;
# extra environment settings come first: e2e_start "RWC_PRINTER=x" "weekstat". The pane is
# 80 x 25 with TERM=tmux-256color unless E2E_ROWS, E2E_TERM or E2E_PATH say otherwise.
e2e_start() { e2e_start_in "$e2e_work/data" "$@"; }
# The same in another directory; a pane already running is ended first.
e2e_start_in() {
  local directory=$1 settings=$2 command=$3
  # A fresh server each time: a server that is still shutting down refuses new sessions.
  t kill-server 2>/dev/null
  e2e_sessions=$((e2e_sessions + 1))
  e2e_socket="rwc-e2e-$$-$e2e_sessions"
  t new-session -d -s e2e -x 80 -y "${E2E_ROWS:-25}" -c "$directory" \
    "env -i PATH=${E2E_PATH:-$e2e_work/bin:/usr/bin:/bin} HOME=$e2e_work TERM=${E2E_TERM:-tmux-256color} LANG=C.UTF-8 $settings sh -c '$command; echo EXIT=\$?; sleep 60'"
  t set-option -t e2e status off >/dev/null
}

e2e_verdict() {
  if [ "$e2e_failures" -ne 0 ]; then
    echo "$e2e_failures failure(s)"
    exit 1
  fi
  echo "all passed"
}
