#!/bin/sh
# The test command: installs what is missing, checks the formatting, builds and runs every test,
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and runs the fuzz targets briefly.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/setup.sh

echo "== formatting"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror $files

jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and tests"
sh scripts/build.sh "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sh scripts/build.sh "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DRWC_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

echo "== fuzzing the number formats and the key decoder"
sh scripts/fuzz.sh "$root/build-fuzz" 10
