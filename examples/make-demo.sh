#!/usr/bin/env bash
# Regenerates the demo study. A synthetic study from `fmat generate` is dumped as a readable table
# with some realistic gaps cut into it (demo.tsv), which `fmat import` turns into demo.fmat.
#   examples/make-demo.sh [PATH-TO-FMAT]      (default: build/release/bin/fmat)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fmat=${1:-$here/../build/release/bin/fmat}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$fmat" generate -o "$work/full.fmat" --investigators 3 --subjects 12 --data-types 2 --analytes 4 \
  --copies 3 --times 6 --seed 2024

# Brandt's lab skipped the Day 3 visit; Alvarez's S4 missed Day 14 and S7 left the study after
# Day 7; Chen enrolled six subjects only; two bead regions failed (single missing points).
"$fmat" dump "$work/full.fmat" | awk '
  BEGIN { FS = OFS = "\t" }
  NR == 1 { print; next }
  $1 == "Brandt" && $6 == "Day 3" { next }
  $1 == "Alvarez" && $2 == "S4" && $6 == "Day 14" { next }
  $1 == "Alvarez" && $2 == "S7" && ($6 == "Day 14" || $6 == "Day 28") { next }
  $1 == "Chen" && $2 ~ /^S([7-9]|1[0-2])$/ { next }
  $1 == "Brandt" && $2 == "S2" && $4 == "IL10" && $5 == "3" && $6 == "Day 1" { next }
  $1 == "Alvarez" && $2 == "S9" && $4 == "TNF" && $5 == "2" && $6 == "Baseline" { next }
  { print }
' > "$here/demo.tsv"

"$fmat" import "$here/demo.tsv" -o "$here/demo.fmat"
echo "wrote $here/demo.tsv and $here/demo.fmat"
