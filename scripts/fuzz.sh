#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, the libraries they drive instrumented too (coverage,
# AddressSanitizer, UndefinedBehaviorSanitizer), and runs them one after another.
#   scripts/fuzz.sh [SECONDS] [RSS-LIMIT-MB] [TARGET...]     (defaults: 600 s, 1024 MB, every target)
# Targets: matrix_reader (.fmat files), table_import (fmat import tables), update_listing (the HTML
# tag scanner and the update check's listing scan), row_deflate (the PNG encoder's own deflate).
# Each corpus grows in build/fuzz/corpus/TARGET; crashes land in build/fuzz/artifacts. The first target that finds a fault ends the script with
# its exit status.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
rss_mb=${2:-1024}
shift $(($# < 2 ? $# : 2))
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(matrix_reader table_import update_listing row_deflate)
fi
dir=$root/build/fuzz

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF -DQV_WERROR=ON >/dev/null
cmake --build "$dir" --target "${targets[@]/#/fuzz_}"

# Seeds for each target, copied in without overwriting what a corpus has grown.
seed() {
  local name=$1 file=$2
  mkdir -p "$dir/corpus/$name"
  [[ -e "$dir/corpus/$name/$(basename "$file")" ]] || cp "$file" "$dir/corpus/$name/"
}
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
# The demo study, an empty matrix and a one-point matrix.
printf '\001\000\000\000\000\000\000\000' > "$seeds/empty.fmat"
printf '\001\000\000\000\001\000\000\000\001\000\000\000U\000\001\000\000\000\001\000\000\000S\000\001\000\000\000\001\000\000\000M\000\001\000\000\000\001\000\000\000A\000\001\000\000\000\001\000\000\000R\000\001\000\000\000\001\000\000\000\001\000\000\000T\000\000\000\200?\000\000\000?\003\000\000\000' > "$seeds/example.fmat"
# A tab-separated table with escapes and a comma-separated one with quoting.
printf 'investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\nLab\\t1\tS\\\\1\tMFI\tIL-6\t1\t0\t1.5\t0.25\t3\nLab\\t1\tS\\\\1\tMFI\tIL-6\t2\t24\tnan\t-inf\t0\n' > "$seeds/escapes.tsv"
printf 'investigator,subject,data_type,analyte,copy,time,y,sigma,count\r\n"Lab, 1","S ""a""",MFI,"IL\n6",1,0,1e-3,2,7\r\nLab,S,MFI,TNF,1,-5,3.4028235e38,0,1\r\n' > "$seeds/quoted.csv"
# Product, running version, then a listing page with setups, notes and an unsafe name.
printf 'QuiloViewer\n1.0\n<html><body><ul>\n<li><a href="QuiloViewer_Setup.1.1.exe">QuiloViewer_Setup.1.1.exe</a></li>\n<li><a href="QuiloViewer_Setup.1.10.2.exe">x</a></li>\n<li><a href="QuiloViewer_Notes.txt">notes</a></li>\n<li><a href="../QuiloViewer_Setup.9.exe">up</a></li>\n<li><a class='"'"'x"y'"'"' href="quiloviewer_setup_2.0.exe">2.0</a></li>\n</ul></body></html>\n' > "$seeds/listing.html"
for f in "$root"/examples/*.fmat "$seeds"/*.fmat; do seed matrix_reader "$f"; done
# Groups tables, one of each kind, with an escape, an empty group and a quoted name.
printf 'subject\tgroup\nS\\t1\tArm A\nS2\t\n' > "$seeds/groups.tsv"
printf 'subject,group\r\n"S 1, left","Arm ""A"""\r\nS2,B\r\n' > "$seeds/groups.csv"
for f in "$root"/examples/*.tsv "$seeds"/*.tsv "$seeds"/*.csv; do seed table_import "$f"; done
# A listing where only the link targets may count: versions and names in other attributes, quoted
# and bare targets, a name past 200 bytes and one with a query.
printf 'QuiloViewer\n1.0\n<a class=v.9.9. href="QuiloViewer_Setup.0.9.exe">a</a><a title="QuiloViewer_Setup.8.0" href=other.8.0.exe>b</a>\n<A HREF='"'"'QuiloViewer_Setup.1.2.exe'"'"'>c</A><a href=QuiloViewer_Setup.1.3.exe>d</a><a href="QuiloViewer_Setup.2.0.exe?x">e</a>\n<a href="QuiloViewer_Setup.3.0.%s.exe">f</a><a href="v1.QuiloViewer_Notes.txt">n</a><a href="v2.QuiloViewer_Notes.txt">n</a>\n' "$(printf 'x%.0s' $(seq 190))" > "$seeds/targets.html"
seed update_listing "$seeds/listing.html"
seed update_listing "$seeds/targets.html"
# Palette rows of 16 bytes (the first two bytes choose the stride): runs, a row repeated, a change.
printf '\017\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\001\002\001\002\003\003\003\003\000\000\000\000\004\005\006\007' > "$seeds/rows.bin"
seed row_deflate "$seeds/rows.bin"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
mkdir -p "$dir/artifacts"
for name in "${targets[@]}"; do
  echo "== fuzz_$name for $seconds s"
  "$dir/bin/fuzz_$name" "$dir/corpus/$name" -artifact_prefix="$dir/artifacts/$name-" \
    -max_total_time="$seconds" -rss_limit_mb="$rss_mb" -max_len=16384 -timeout=60 -print_final_stats=1
done
