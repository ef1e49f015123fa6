#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each over its seeds and regression
# inputs, then fuzzes it for PIROLDA_FUZZ_SECONDS (default 12). A crash, sanitizer report,
# leak, input slower than the timeout or allocation above the limit fails, and the input
# is left in build-fuzz/artifacts/ (keep it in tests/fuzz/<target>/regressions/).
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
seconds="${PIROLDA_FUZZ_SECONDS:-12}"
targets="picture recognize_wave prompt_wave model_block"
[ -f build-fuzz/CMakeCache.txt ] ||
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIROLDA_FUZZ=ON
cmake --build build-fuzz -j "$(nproc)" --target $(for t in $targets; do printf '%s_fuzz ' "$t"; done)
mkdir -p build-fuzz/artifacts
for t in $targets; do
  inputs="tests/fuzz/$t"
  corpus="build-fuzz/corpus/$t"
  mkdir -p "$corpus"
  kept="$inputs/seeds"
  [ ! -d "$inputs/regressions" ] || kept="$kept $inputs/regressions"
  log="build-fuzz/$t.log"
  if ! build-fuzz/tests/fuzz/${t}_fuzz -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=200 \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" \
      "$corpus" $kept >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $t failed; its log is $log"
    exit 1
  fi
  echo "fuzz $t: $(grep -E '^#[0-9]+.*DONE' "$log" | tail -n 1)"
done
