#!/bin/sh
# The weekly report through a private spooler: weekstat prints with RWC_PRINTER unset and the
# job must hold the page exactly as the line printer would have got it.
# usage: weekstat_spooler_test.sh WEEKSTAT MAKE_DEMO
set -u
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
WEEKSTAT=$1 MAKE_DEMO=$2 EXPECTED=$scratch/expected
export WEEKSTAT MAKE_DEMO EXPECTED
sh "$here/spooler/run.sh" "$here/weekstat_spooler_probe.sh" "$EXPECTED"
