#!/bin/sh
# The test command: installs what is missing, checks the formatting, builds and runs every test,
# builds and checks the Debian package, runs the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (and the journal's readers' tests built with clang as well), and
# runs the fuzz targets briefly.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/setup.sh test

echo "== formatting"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror $files

jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and tests"
sh scripts/build.sh "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== the Debian package: its files, Depends and lintian, installed, run and removed"
sh scripts/package.sh "$root/build-package"
sh tests/package/package_test.sh "$(ls "$root"/build-package/*.deb)" "$root/build/bin/rwc_make_demo"

echo "== build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sh scripts/build.sh "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DRWC_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

# GCC's undefined-behaviour sanitizer has no check of float to integer conversions (a journal
# figure such as "nan" or "1e-45" once became a pace far out of range): the tests of the programs
# that read the journal run again built with clang and its float-cast-overflow check.
echo "== the journal's readers' tests under clang's UndefinedBehaviorSanitizer with float-cast-overflow"
cmake -S "$root" -B "$root/build-clang" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DRWC_SANITIZE=ON -DBUILD_TESTING=ON -DCMAKE_CXX_FLAGS=-fsanitize=float-cast-overflow >/dev/null
cmake --build "$root/build-clang" -j"$jobs" --target frame_test meru_test evlog_test lifestat_test
for test in frame_test meru_test evlog_test lifestat_test; do
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$root/build-clang/bin/$test" --gtest_brief=1
done

echo "== fuzzing the number formats, the key decoder, the activity files and the journal's reading"
sh scripts/fuzz.sh "$root/build-fuzz" 10
