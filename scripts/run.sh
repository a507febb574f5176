#!/bin/sh
# The run command: installs what is missing, builds, makes the demo data directory when it does
# not exist yet and starts the system on it in this terminal.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
# The first build takes a while: its progress stays on the terminal until the menu opens.
echo "Building the fitness log in $root/build ..."
sh "$root/scripts/build.sh" "$root/build"
demo=${RWC_DEMO_DIR:-"$root/demo"}
[ -e "$demo/rwc.db2" ] || "$root/build/bin/rwc_make_demo" -- "$demo"
cd "$demo"
PATH="$root/build/bin:$PATH"
export PATH
if [ -x "$root/build/bin/meru" ]; then
  exec meru
fi
exec weekstat
