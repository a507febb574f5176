#!/bin/sh
# The command line of every program, the demo-data maker included: an unknown option or an
# argument a program does not take is refused with exit status 2 before anything runs, and
# --help has the same form everywhere, wrapped to fit an 80-column terminal.
#
# usage: command_line_test.sh MAKE_DEMO PROGRAM...
set -u
make_demo=$(realpath "${1:?usage: command_line_test.sh MAKE_DEMO PROGRAM...}")
shift
programs=""
for program in "$@"; do programs="$programs $(realpath "$program")"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a command in the empty scratch folder; its status, standard output and error are kept.
run() {
  (cd "$work/here" && "$@" >"$work/out" 2>"$work/err" </dev/null)
  status=$?
}

mkdir "$work/here"
for program in "$make_demo" $programs; do
  name=$(basename "$program")
  echo "== $name"
  for option in --foo -x --helpme; do
    run "$program" "$option"
    [ "$status" -eq 2 ] || fail "$name $option: exit status $status, not 2"
    [ "$(cat "$work/err")" = "$name: unknown option $option; see --help" ] ||
      fail "$name $option said: '$(cat "$work/err")'"
    [ -s "$work/out" ] && fail "$name $option wrote on standard output"
  done
  run "$program" --help
  [ "$status" -eq 0 ] || fail "$name --help: exit status $status"
  [ -s "$work/err" ] && fail "$name --help wrote on standard error: $(cat "$work/err")"
  head -n 1 "$work/out" | grep -q "^Usage: $name \[--help | --version\]" ||
    fail "$name --help does not begin with its usage line: $(head -n 1 "$work/out")"
  [ "$(sed -n 2p "$work/out")" = "" ] || fail "$name --help: no blank line after the usage line"
  tail -n 2 "$work/out" | tr '\n' ' ' |
    grep -q "^Options: --help (or -h) shows this text and --version the version; any other option is refused. $" ||
    fail "$name --help does not end with the options"
  long=$(awk 'length($0) > 79' "$work/out")
  [ -z "$long" ] || fail "$name --help has lines wider than 79 columns: $long"
  run "$program" --version
  grep -Eqx "$name [0-9]+\.[0-9]+\.[0-9]+" "$work/out" && [ "$status" -eq 0 ] ||
    fail "$name --version: '$(cat "$work/out")', status $status"
  [ -z "$(ls -A "$work/here")" ] || fail "$name left files behind: $(ls -A "$work/here")"
done

# The programs other than the demo maker take no arguments at all.
for program in $programs; do
  name=$(basename "$program")
  run "$program" data
  [ "$status" -eq 2 ] && [ "$(cat "$work/err")" = "$name: unexpected argument data; see --help" ] ||
    fail "$name data: status $status, '$(cat "$work/err")'"
done

echo "== $(basename "$make_demo") DIRECTORY"
run "$make_demo"
[ "$status" -eq 2 ] || fail "no directory: exit status $status, not 2"
run "$make_demo" one two
[ "$status" -eq 2 ] || fail "two directories: exit status $status, not 2"
run "$make_demo" -- -demo
[ "$status" -eq 0 ] && [ -f "$work/here/-demo/rwc.db2" ] && [ -f "$work/here/-demo/rwc.ovl" ] &&
  [ -f "$work/here/-demo/rwc.cnf" ] || fail "-- -demo did not make the demo folder -demo"

[ "$failures" -eq 0 ] || {
  echo "$failures failure(s)"
  exit 1
}
echo "all passed"
