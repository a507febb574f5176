#!/bin/sh
# meru --help names the keys meru has, and no others, in lines that fit 80 columns.
# usage: help_test.sh MERU
set -u
meru=${1:?usage: help_test.sh MERU}
status=0
fail() { echo "FAIL: $*"; status=1; }

text=$("$meru" --help) || fail "meru --help ended with status $?"
printf '%s\n' "$text"
for key in "F1 or ; help" "Esc back" "arrow keys and Enter"; do
  printf '%s\n' "$text" | grep -q -F "$key" || fail "--help does not name \"$key\""
done
for key in F2 "<" Alt+Right Shift+Right Ctrl+Right; do
  printf '%s\n' "$text" | grep -q -F "$key" && fail "--help names $key, which meru does not use"
done
printf '%s\n' "$text" | awk 'length($0) > 80 { exit 1 }' || fail "a line is wider than 80 columns"
exit $status
