#!/bin/sh
# Builds the Debian package of the four programs (CPack; packaging/package.cmake says what it
# holds) and checks it with lintian, which must report no error.
# Usage: scripts/package.sh [build-dir]; prints the package's path on its last line.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-package"}
jobs=$(nproc 2>/dev/null || echo 2)

sh "$root/scripts/setup.sh" package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DRWC_BENCHMARKS=OFF -DRWC_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log"
  exit 1
}
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb)
echo "== lintian $deb"
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "$deb"
