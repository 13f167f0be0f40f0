#!/usr/bin/env bash
# Builds the matrix reader's libFuzzer target with clang, the matrix library instrumented too
# (coverage, AddressSanitizer, UndefinedBehaviorSanitizer), and runs it.
#   scripts/fuzz.sh [SECONDS] [RSS-LIMIT-MB]     (defaults: 600 s, 1024 MB)
# The corpus grows in build/fuzz/corpus; crashes land in build/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
rss_mb=${2:-1024}
dir=$root/build/fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target fuzz_matrix_reader

mkdir -p "$dir/corpus" "$dir/artifacts"
# Seeds: the demo study, an empty matrix and the one-point example.
cp -n "$root"/examples/*.fmat "$dir/corpus/" 2>/dev/null || true
printf '\001\000\000\000\000\000\000\000' > "$dir/corpus/empty.fmat"
printf '\001\000\000\000\001\000\000\000\001\000\000\000U\000\001\000\000\000\001\000\000\000S\000\001\000\000\000\001\000\000\000M\000\001\000\000\000\001\000\000\000A\000\001\000\000\000\001\000\000\000R\000\001\000\000\000\001\000\000\000\001\000\000\000T\000\000\000\200?\000\000\000?\003\000\000\000' > "$dir/corpus/example.fmat"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$dir/bin/fuzz_matrix_reader" "$dir/corpus" -artifact_prefix="$dir/artifacts/" \
  -max_total_time="$seconds" -rss_limit_mb="$rss_mb" -max_len=16384 -print_final_stats=1
