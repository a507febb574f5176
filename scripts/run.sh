#!/bin/sh
# The run command: installs what is missing, builds, makes the demo data directory when it does
# not exist yet and starts the system on it in this terminal.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
# Only what the programs need: the test tools come with scripts/test.sh.
sh "$root/scripts/setup.sh" run
# The first build takes a while: its progress stays on the terminal until the menu opens.
echo "Building the fitness log in $root/build ..."
sh "$root/scripts/build.sh" "$root/build" -DBUILD_TESTING=OFF -DRWC_BENCHMARKS=OFF
demo=${RWC_DEMO_DIR:-"$root/demo"}
[ -e "$demo/rwc.db2" ] || "$root/build/bin/rwc_make_demo" -- "$demo"
cd "$demo"
PATH="$root/build/bin:$PATH"
export PATH
if [ -x "$root/build/bin/meru" ]; then
  exec meru
fi
exec weekstat
