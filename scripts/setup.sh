#!/bin/sh
# Installs what building and testing the system needs on a Debian machine, when it is missing,
# and configures the build directory. Usage: scripts/setup.sh [build-dir] [extra cmake options]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)

packages="g++ cmake make git pkg-config libncurses-dev libgtest-dev libvterm-dev libasound2-dev libexpat1-dev zlib1g-dev tmux procps time clang clang-format libclang-rt-14-dev python3 cups cups-client cups-filters poppler-utils locales"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
fi
# An 8-bit locale for the tests of the programs outside UTF-8.
if ! locale -a 2>/dev/null | grep -qx 'de_DE.iso88591'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Generating the locale de_DE.ISO-8859-1"
  $sudo localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
fi
