#!/usr/bin/env bash
# The terminal device on a real terminal emulator: term_probe runs in a detached tmux of pinned
# size, TERM and locale; keys go in with send-keys, the screen comes back with capture-pane.
set -u
# The patterns below hold box-drawing characters: match them as characters, not bytes.
export LC_ALL=C.UTF-8

probe=${1:?usage: terminal_device_test.sh PATH_TO_TERM_PROBE}
work=$(mktemp -d)
failures=0
sessions=0
# Each start gets a server of its own: a server just told to stop may still hold its socket.
socket="rwc-e2e-$$-0"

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

# Starts a pane of the given size running a shell command line; a plain shell when none is given.
start() {
  local columns=$1 rows=$2 command=$3
  t kill-server 2>/dev/null
  sessions=$((sessions + 1))
  socket="rwc-e2e-$$-$sessions"
  t new-session -d -s e2e -x "$columns" -y "$rows" \
    "env -i PATH=/usr/bin:/bin HOME=$work TERM=${TERM_PINNED:-tmux-256color} LANG=${LANG_PINNED:-C.UTF-8} PS1='PROMPT\$ ' $command"
  t set-option -t e2e status off >/dev/null
}

row() { t capture-pane -t e2e -p | sed -n "${1}p"; }

# The colours and boldness in force where text starts on row $1, as "fg bg bold" in SGR numbers
# (empty for the terminal's own colour). The capture sends only changes, carried from line to line.
look() {
  t capture-pane -t e2e -p -e | awk -v row="$1" -v text="$2" '
    BEGIN { bold = 0 }
    function apply(params,   n, p, i) {
      n = split(params, p, ";")
      if (n == 0) { n = 1; p[1] = "" }
      for (i = 1; i <= n; i++) {
        if (p[i] == "" || p[i] == 0) { fg = ""; bg = ""; bold = 0 }
        else if (p[i] == 1) bold = 1
        else if (p[i] == 22) bold = 0
        else if (p[i] == 38 || p[i] == 48) { v = p[i] ";" p[i + 1] ";" p[i + 2]; i += 2
          if (v ~ /^38/) fg = v; else bg = v }
        else if (p[i] == 39) fg = ""
        else if (p[i] == 49) bg = ""
        else if ((p[i] >= 30 && p[i] <= 37) || (p[i] >= 90 && p[i] <= 97)) fg = p[i]
        else if ((p[i] >= 40 && p[i] <= 47) || (p[i] >= 100 && p[i] <= 107)) bg = p[i]
      }
    }
    {
      line = $0
      for (;;) {
        e = index(line, "\033[")
        segment = e ? substr(line, 1, e - 1) : line
        if (NR == row && index(segment, text)) { print fg " " bg " " bold; exit }
        if (!e) break
        line = substr(line, e + 2)
        if (match(line, /^[0-9;]*m/)) {
          apply(substr(line, 1, RLENGTH - 1))
          line = substr(line, RLENGTH + 1)
        }
      }
    }'
}

expect_look() {
  local actual
  actual=$(look "$1" "$2")
  [ "$actual" = "$3" ] || fail "$4: \"$2\" on row $1 is \"$actual\" (fg bg bold), not \"$3\""
}
screen_text() { t capture-pane -t e2e -p; }

# Waits up to three seconds for row $1 to match the extended regular expression $2.
wait_row() {
  local i
  for i in $(seq 60); do
    if row "$1" | grep -Eq -- "$2"; then return 0; fi
    sleep 0.05
  done
  fail "${3:-row $1}: expected /$2/, row is: $(row "$1")"
  return 1
}

wait_screen() {
  local i
  for i in $(seq 60); do
    if screen_text | grep -Eq -- "$1"; then return 0; fi
    sleep 0.05
  done
  fail "${2:-screen}: expected /$1/ somewhere; screen is:"
  screen_text | sed 's/^/    | /'
  return 1
}

key_count=0
# Sends keys (arguments to send-keys) and expects the probe to echo the given code/extended.
expect_key() {
  local expected=$1
  shift
  key_count=$((key_count + 1))
  t send-keys -t e2e "$@"
  wait_row 2 "^ Key $key_count: $expected *$" "keys $*"
}

probe_in_shell="sh -c '$probe \"\$@\"; echo EXIT=\$?; stty -a; sleep 60' probe"

echo "== screen and keys (tmux-256color, UTF-8)"
start 80 25 "$probe_in_shell"
wait_row 1 "F1-Help +T E R M I N A L   P R O B E +F2-Options"
wait_row 4 "╔═+╗"
wait_row 8 "│ Colour 10 on 1 +│ █+░+ │"
wait_row 14 "│ Müller  "
wait_row 25 "q-Quit   ◄─┘ Echo"
# 256 colours: the palette's colours nearest the PC's, brown for colour 6.
expect_look 2 "Ready" "38;5;231 48;5;19 0" "bright white on blue"
expect_look 25 "q-Quit" "38;5;16 48;5;248 0" "the key bar black on white"
expect_look 8 "Colour 10" "38;5;83 48;5;19 0" "light green on blue"
expect_look 12 "Colour 6" "38;5;130 48;5;19 0" "brown on blue"

expect_key "77/1" Right
expect_key "116/1" C-Right
expect_key "116/1" M-Right
expect_key "116/1" S-Right
expect_key "115/1" C-Left
expect_key "59/1" F1
expect_key "134/1" F12
expect_key "71/1" Home
expect_key "83/1" DC
expect_key "13/0" Enter
expect_key "9/0" Tab
expect_key "8/0" BSpace
expect_key "8/0" C-h
expect_key "18/0" C-r
expect_key "130/0" "é"
expect_key "59/0" -H 3b
expect_key "116/1" -H 1b 5b 31 3b 35 43 # xterm Ctrl+Right
expect_key "59/1" -H 1b 5b 5b 41       # Linux console F1
expect_key "116/1" -H 1b 4f 63         # rxvt Ctrl+Right
expect_key "27/0" Escape
# Alt+x and an unknown sequence vanish whole: the next key is the next echo.
t send-keys -t e2e M-x
t send-keys -t e2e -H 1b 5b 39 39 7e
expect_key "97/0" a
# Esc, then ";" after longer than the Esc delay: two keys, never Alt+;.
expect_key "27/0" Escape
sleep 0.2
expect_key "59/0" -H 3b
# A one-second wait that a key ends early; the key then arrives as well.
expect_key "119/0" w
sleep 0.2
t send-keys -t e2e z
wait_row 3 "^ Waited [0-9] *$" "wait ended by a key"
key_count=$((key_count + 1))
wait_row 2 "^ Key $key_count: 122/0 *$" "key that ended the wait"
# Nothing changes for 'n': the repaint writes no byte at all.
t pipe-pane -t e2e -O "cat > $work/repaint.log"
sleep 0.2
t send-keys -t e2e n
sleep 0.3
t pipe-pane -t e2e
[ -s "$work/repaint.log" ] && fail "a repaint without changes wrote $(wc -c <"$work/repaint.log") bytes"
# A typed character the PC's character set lacks never arrives, and the bell says so.
t pipe-pane -t e2e -O "cat > $work/refused.log"
sleep 0.2
t send-keys -t e2e "€"
expect_key "97/0" a
t pipe-pane -t e2e
grep -q $'\a' "$work/refused.log" || fail "no bell for a character without a code-page-437 form"
# A pause that no key ends keeps fifteen keys typed meanwhile and rings for each one dropped.
t pipe-pane -t e2e -O "cat > $work/typeahead.log"
sleep 0.2
expect_key "112/0" p
t send-keys -t e2e -l "ABCDEFGHIJKLMNOPQRST"
wait_row 3 "^ Paused" "the pause"
key_count=$((key_count + 15))
wait_row 2 "^ Key $key_count: 79/0 *$" "the fifteenth key typed during the pause last"
sleep 0.3
row 2 | grep -q "^ Key $key_count: " || fail "more than fifteen keys kept: $(row 2)"
t pipe-pane -t e2e
[ "$(tr -cd '\a' <"$work/typeahead.log" | wc -c)" -eq 5 ] ||
  fail "not one bell for each of the five keys dropped: $(tr -cd '\a' <"$work/typeahead.log" | wc -c)"
# A paste while the program reads keys arrives whole.
t send-keys -t e2e -l "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"
key_count=$((key_count + 40))
wait_row 2 "^ Key $key_count: 68/0 *$" "a paste of forty keys"
# Ctrl+L shows the screen whole again over whatever else wrote on the terminal, and is no key.
printf '\033[5;1HSCRIBBLE' >"$(t display -p -t e2e '#{pane_tty}')"
wait_row 5 "^SCRIBBLE" "the scribble"
t send-keys -t e2e C-l
wait_row 5 "^ +║ +║ *$" "redrawn by Ctrl+L"
row 2 | grep -q "^ Key $key_count: " || fail "Ctrl+L reached the program: $(row 2)"
# The cursor: shown as the console says, where it says.
expect_key "99/0" c
[ "$(t display -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')" = "1 1 29" ] ||
  fail "cursor not shown at row 2, column 30: $(t display -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')"
t send-keys -t e2e q
wait_screen "^EXIT=0$" "normal end"
screen_text | grep -q "P R O B E" && fail "the probe's screen is still shown after the end"
screen_text | grep -Eq "(^| )-icanon|(^| )-echo |(^| )-icrnl|(^| )-ixon" &&
  fail "terminal modes not restored: $(screen_text | grep -Eo -- '-(icanon|echo|icrnl|ixon)' | tr '\n' ' ')"

echo "== too small, then large enough"
# The shell traps Ctrl+C so that it outlives the probe and reports how the probe ended.
start 80 23 "sh -c 'trap : INT; $probe; echo EXIT=\$?; sleep 60'"
wait_row 1 "^This screen needs 80 x 24 or more; the terminal is 80 x 23. Please enlarge the *$"
wait_row 2 "^window or press Ctrl\+C to quit. *$" "the size message's second line"
t send-keys -t e2e Right
t resize-window -t e2e -x 80 -y 25
wait_row 1 "F1-Help +T E R M I N A L   P R O B E +F2-Options" "after enlarging"
wait_row 2 "^ Ready" "key typed while too small is dropped"
t resize-window -t e2e -x 30 -y 30
wait_row 1 "^This screen needs 80 x 24 or *$" "after narrowing: wrapped at words"
wait_row 2 "^more; the terminal is 30 x 30. *$" "after narrowing: second line"
wait_row 4 "^press Ctrl\+C to quit. *$" "after narrowing: how to leave"
printf '\033[1;1HSCRIBBLE' >"$(t display -p -t e2e '#{pane_tty}')"
wait_row 1 "^SCRIBBLE" "the scribble over the message"
t send-keys -t e2e C-l
wait_row 1 "^This screen needs 80 x 24 or *$" "the message redrawn by Ctrl+L"
t send-keys -t e2e C-c
wait_screen "^EXIT=130$" "Ctrl+C quits while the window is too small"

echo "== 24 rows: the screen without its top bar; larger: centred"
start 80 24 "$probe_in_shell"
wait_row 1 "^ Ready" "console row 2 on the window's first row"
wait_row 3 "╔═+╗" "the frame one row higher"
wait_row 24 "q-Quit   ◄─┘ Echo" "the key bar on the last row"
key_count=0
expect_key_at() {
  local window_row=$1 expected=$2
  shift 2
  key_count=$((key_count + 1))
  t send-keys -t e2e "$@"
  wait_row "$window_row" "^ *Key $key_count: $expected *$" "keys $*"
}
expect_key_at 1 "99/0" c
[ "$(t display -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')" = "1 0 29" ] ||
  fail "cursor not at console row 2, column 30 on a 24-row window: $(t display -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')"
t resize-window -t e2e -x 80 -y 25
wait_row 1 "F1-Help +T E R M I N A L   P R O B E +F2-Options" "the top bar back at 25 rows"
wait_row 25 "q-Quit" "the key bar on row 25 again"
t resize-window -t e2e -x 100 -y 31
wait_row 4 "^           F1-Help +T E R M I N A L   P R O B E +F2-Options *$" "centred in 100 x 31"
wait_row 28 "^            q-Quit" "the key bar centred"
[ -z "$(row 3 | tr -d ' ')" ] || fail "the row above the centred screen is not blank: $(row 3)"
[ "$(look 3 "")" = "  0" ] || fail "the area around the screen is not in the terminal's own colours: $(look 3 "")"
[ "$(t display -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')" = "1 4 39" ] ||
  fail "cursor not at console row 2, column 30 in the centred screen: $(t display -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')"
t send-keys -t e2e q
wait_screen "^EXIT=0$"

echo "== a 24-row window asked to grow, and given back its height"
# The probe starts late enough for the output to be watched from its first byte.
late_probe="sh -c 'sleep 0.5; $probe; echo EXIT=\$?; sleep 60'"
start 80 24 "$late_probe"
t pipe-pane -t e2e -O "cat > $work/grow.log"
# tmux ignores the request: play the part of a terminal that honours it.
for i in $(seq 150); do
  grep -q $'\e\\[8;25;80t' "$work/grow.log" 2>/dev/null && break
  sleep 0.01
done
t resize-window -t e2e -x 80 -y 25
wait_row 1 "F1-Help +T E R M I N A L   P R O B E +F2-Options" "the whole screen once grown"
t send-keys -t e2e q
wait_screen "^EXIT=0$"
t pipe-pane -t e2e
grep -q $'\e\\[8;24;80t' "$work/grow.log" || fail "the grown window was not given back its 24 rows"

# Not grown (tmux ignores the request), and larger: nothing to give back, never made smaller.
for size in "80 24" "80 26"; do
  start $size "$late_probe"
  t pipe-pane -t e2e -O "cat > $work/size.log"
  wait_screen "q-Quit" "the key bar at $size"
  t send-keys -t e2e q
  wait_screen "^EXIT=0$"
  t pipe-pane -t e2e
  if [ "$size" = "80 24" ]; then
    grep -q $'\e\\[8;25;80t' "$work/size.log" || fail "a 24-row window was not asked to grow"
  fi
  grep -q $'\e\\[8;2[0-46-9]' "$work/size.log" && fail "a window of $size was asked to change its height"
done

# RWC_WINDOW_GROWN=24 set in the shell is no session's word that the window grew: nothing is given
# back at the end.
start 80 25 "env RWC_WINDOW_GROWN=24 $late_probe"
t pipe-pane -t e2e -O "cat > $work/inherited.log"
wait_screen "q-Quit" "the key bar with RWC_WINDOW_GROWN=24 from the shell"
t send-keys -t e2e q
wait_screen "^EXIT=0$"
t pipe-pane -t e2e
grep -q $'\e\\[8;24' "$work/inherited.log" && fail "RWC_WINDOW_GROWN=24 from the shell made the window shrink"

echo "== repeats and erases (xterm-256color: rep, ech, el, bce), the screen the same"
TERM_PINNED=xterm-256color start 80 25 "$probe_in_shell"
for pass in "first frame" "repainted whole after a resize"; do
  wait_row 1 "F1-Help +T E R M I N A L   P R O B E +F2-Options" "$pass"
  wait_row 4 "^         ╔═{58}╗ *$" "$pass"
  # A line repeated through the line-drawing set: capture-pane shows that set's letter.
  wait_row 6 "^         ║   ┌[─q]{20}┬[─q]{20}┐ +║ *$" "$pass"
  # Full blocks may come as blanks on their colour, which look the same.
  wait_row 8 "^         ║   │ Colour 10 on 1 +│ [█ ]{10}░{8} │ +║ *$" "$pass"
  blocks=$(t capture-pane -t e2e -p -e -N | python3 "$(dirname "$0")/cells.py" |
    awk -F'\t' '$1 == 8 && $2 >= 37 && $2 <= 46 { print ($3 == " " ? "" : $3) $5 }' | sort -u)
  [ "$blocks" = "bg=83" ] || fail "$pass: the blocks of row 8 do not all show colour 10: $blocks"
  wait_row 20 "^         ╚═{58}╝ *$" "$pass"
  wait_row 25 "q-Quit   ◄─┘ Echo" "$pass"
  expect_look 8 "Colour 10" "38;5;83 48;5;19 0" "$pass: light green on blue"
  expect_look 25 "q-Quit" "38;5;16 48;5;248 0" "$pass: the key bar"
  [ "$pass" = "first frame" ] || break
  t resize-window -t e2e -x 80 -y 23
  wait_row 1 "^This screen needs" "$pass: too small"
  t resize-window -t e2e -x 80 -y 25
done
t send-keys -t e2e q
wait_screen "^EXIT=0$"

echo "== centred on a terminal that clears in the background colour (xterm-256color: bce)"
TERM_PINNED=xterm-256color start 100 27 "$probe_in_shell"
wait_row 26 "q-Quit" "the key bar centred"
margin_row=$(t capture-pane -t e2e -p -e -N | sed -n 5p)
printf '%s' "$margin_row" | grep -Eq $'^(\e\\[[0-9;]*m)*\e\\[49m {10}\e' ||
  fail "the margin left of the screen is not in the terminal's own colours: $(printf '%s' "$margin_row" | cat -v | cut -c1-60)"
t send-keys -t e2e q
wait_screen "^EXIT=0$"

echo "== fatal message stays on the normal screen"
start 80 25 "$probe_in_shell"
wait_row 25 "q-Quit"
t send-keys -t e2e f
wait_screen "^EXIT=1$" "fatal end"
[ "$(row 10)" = "                        Record 7 not found in rwc.db2" ] ||
  fail "fatal message not at row 10, column 25: '$(row 10)'"
row 11 | grep -q "^EXIT=1" || fail "cursor not left below the message: row 11 is '$(row 11)'"

echo "== signals restore the terminal"
start 80 25 "bash --norc --noprofile"
wait_row 1 "PROMPT"
t send-keys -t e2e "$probe" Enter
wait_row 25 "q-Quit"
t send-keys -t e2e C-z
wait_screen "Stopped" "Ctrl+Z"
t send-keys -t e2e "fg" Enter
wait_row 25 "q-Quit" "redrawn after fg"
wait_row 4 "╔═+╗" "redrawn whole after fg"
key_count=0
expect_key "72/1" Up
t send-keys -t e2e q
wait_screen "^PROMPT\\$ *$" "prompt after the end"

# Under sh, which leaves the terminal as the program left it, unlike an interactive bash.
for signal in TERM HUP INT; do
  start 80 25 "$probe_in_shell"
  wait_row 25 "q-Quit"
  shell_pid=$(t display -p -t e2e '#{pane_pid}')
  kill -"$signal" "$(pgrep -P "$shell_pid")"
  wait_screen "^EXIT=$((128 + $(kill -l "$signal")))$" "end by SIG$signal"
  screen_text | grep -q "P R O B E" && fail "probe's screen left behind after SIG$signal"
  screen_text | grep -Eq "(^| )-icanon|(^| )-echo |(^| )-icrnl|(^| )-ixon" &&
    fail "terminal modes not restored after SIG$signal"
done

start 80 25 "$probe_in_shell"
wait_row 25 "q-Quit"
t send-keys -t e2e k
wait_screen "^EXIT=134$" "end by abort"
screen_text | grep -q "P R O B E" && fail "probe's screen left behind after a crash"
screen_text | grep -Eq "(^| )-icanon|(^| )-echo |(^| )-icrnl|(^| )-ixon" &&
  fail "terminal modes not restored after a crash"

echo "== handing the terminal over to the next program"
cat >"$work/next" <<EOF
#!/bin/sh
touch "$work/next-started"
printf 'NEXT PROGRAM'
sleep 60
EOF
chmod +x "$work/next"
start 80 25 "$probe_in_shell $work/next"
wait_row 25 "q-Quit"
t send-keys -t e2e x
wait_screen "NEXT PROGRAM" "next program's output"
[ -e "$work/next-started" ] || fail "next program did not start"
[ "$(t display -p -t e2e '#{alternate_on}')" = "1" ] || fail "hand-over left the alternate screen"
screen_text | grep -q "EXIT=" && fail "the probe ended instead of being replaced"

start 80 25 "$probe_in_shell $work/missing"
wait_row 25 "q-Quit"
key_count=0
expect_key "120/0" x
wait_row 3 "^ Start failed" "failed start"
expect_key "77/1" Right
wait_row 4 "╔═+╗" "screen kept after a failed start"
t send-keys -t e2e q
wait_screen "^EXIT=0$"

echo "== a locale that is not UTF-8: the terminal's line-drawing set"
TERM_PINNED=screen LANG_PINNED=C start 80 25 "$probe_in_shell"
wait_row 4 "lqqqq+k" "line-drawing frame"
wait_row 8 "x Colour 10 on 1 +x 0+a+ x" "line-drawing blocks"
# Eight colours: light green is green in bold.
expect_look 8 "Colour 10" "32 44 1" "eight colours: light green as bold green"
expect_look 25 "q-Quit" "30 47 0" "eight colours: the key bar black on white"
t send-keys -t e2e q
wait_screen "^EXIT=0$"

echo "== an 8-bit locale (de_DE.ISO-8859-1): its own characters, line drawing for the rest"
# tmux reads its panes as UTF-8 only: the bytes are read from a pseudo-terminal of their own.
python3 - "$probe" >"$work/latin1" 2>&1 <<'PYTHON'
import fcntl, os, pty, select, struct, sys, termios, time
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.execve(sys.argv[1], [sys.argv[1]], {"PATH": "/usr/bin:/bin", "TERM": "xterm",
                                           "LANG": "de_DE.ISO-8859-1", "LC_ALL": ""})
out = b""
end = time.time() + 5
while time.time() < end and b"Echo" not in out:
    if select.select([fd], [], [], 0.2)[0]:
        try:
            out += os.read(fd, 65536)
        except OSError:
            break
os.write(fd, b"q")
time.sleep(0.3)
sys.stdout.write(repr(out))
PYTHON
grep -q 'M\\xfcller' "$work/latin1" || fail "Latin-1: \"Müller\" is not sent as M 0xFC ller: $(head -c 300 "$work/latin1")"
grep -q 'xc3' "$work/latin1" && fail "Latin-1: UTF-8 bytes sent"
grep -q '(0lq' "$work/latin1" || fail "Latin-1: the frame is not drawn with the line-drawing set"

echo "== the terminal's own palette (RWC_PALETTE=terminal), and the PC's through COLORTERM"
start 80 25 "RWC_PALETTE=terminal $probe_in_shell"
wait_row 25 "q-Quit"
expect_look 2 "Ready" "97 44 0" "own palette: bright white on blue"
expect_look 25 "q-Quit" "30 47 0" "own palette: the key bar black on white"
expect_look 8 "Colour 10" "92 44 0" "own palette: light green on blue"
expect_look 12 "Colour 6" "33 44 0" "own palette: colour 6 as the terminal's yellow"
t send-keys -t e2e q
wait_screen "^EXIT=0$"
TERM_PINNED=screen start 80 25 "COLORTERM=truecolor $probe_in_shell"
wait_row 25 "q-Quit"
expect_look 8 "Colour 10" "38;5;83 48;5;19 0" "truecolor on an 8-colour TERM: light green"
expect_look 12 "Colour 6" "38;5;130 48;5;19 0" "truecolor on an 8-colour TERM: brown"
t send-keys -t e2e q
wait_screen "^EXIT=0$"

echo "== a terminal that cannot place its cursor"
TERM_PINNED=dumb start 80 25 "$probe_in_shell"
wait_screen "^EXIT=1$" "refused with TERM=dumb"
# The terminal wraps the line where the program's path makes it reach column 80: read it joined.
t capture-pane -t e2e -p -J | tr '\n' ' ' |
  grep -Eq 'the terminal type "dumb" \(TERM\) cannot show *a full screen' ||
  fail "no clear message with TERM=dumb"
screen_text | grep -q "P R O B E" && fail "the screen streamed past as text with TERM=dumb"

echo "== not a terminal"
if "$probe" </dev/null >"$work/out" 2>"$work/err"; then fail "probe without a terminal exited 0"; fi
[ -s "$work/out" ] && fail "probe without a terminal wrote to standard output"
grep -q "not a terminal" "$work/err" || fail "no clear message without a terminal: $(cat "$work/err")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
