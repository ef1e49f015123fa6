#!/bin/sh
# Sets up, builds and runs every test; GUI tests each get an Xvfb server of their own.
# The robustness tests run a second time in an AddressSanitizer build.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/setup-debian.sh
scripts/build.sh
jobs="$(nproc)"
(cd build && ctest --output-on-failure -j "$jobs")
[ -f build-asan/CMakeCache.txt ] || cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPIROLDA_SANITIZE=address
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions="$top/tests/support/lsan.supp":print_suppressions=0 ctest --output-on-failure -j "$jobs")
# The fuzz targets, a few seconds each, over their seeds and regression inputs.
scripts/fuzz.sh
