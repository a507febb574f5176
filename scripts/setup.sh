#!/bin/sh
# Installs what the system needs on a Debian machine, when it is missing.
# Usage: scripts/setup.sh [run|package|test]
#   run      what building and running the programs needs: a compiler, CMake and the libraries
#            the programs use (sh scripts/run.sh)
#   package  that, and what building and checking the Debian package needs
#   test     all of it, and the test tools: GoogleTest, libvterm, tmux, clang, CUPS, a de_DE
#            locale (sh scripts/test.sh); the default
set -eu

set_name=${1:-test}
run_packages="g++ cmake make pkg-config libncurses-dev libasound2-dev libexpat1-dev zlib1g-dev"
package_packages="dpkg-dev fakeroot file lintian"
test_packages="git libgtest-dev libvterm-dev tmux procps time clang clang-format libclang-rt-14-dev python3 cups cups-client cups-filters poppler-utils locales"
case $set_name in
  run) packages=$run_packages ;;
  package) packages="$run_packages $package_packages" ;;
  test) packages="$run_packages $package_packages $test_packages" ;;
  *)
    echo "usage: scripts/setup.sh [run|package|test]" >&2
    exit 2
    ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
fi
# An 8-bit locale for the tests of the programs outside UTF-8.
if [ "$set_name" = test ] && ! locale -a 2>/dev/null | grep -qx 'de_DE.iso88591'; then
  echo "Generating the locale de_DE.ISO-8859-1"
  $sudo localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
fi
