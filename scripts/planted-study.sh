#!/bin/sh
# Writes a generated 100 x 100 study with a few planted responders, for looking at the overview:
# IL6, "Analyte 40" and "Analyte 77" rise eightfold after Day 1 in subjects S10 to S25, and
# "Analyte 55" falls to an eighth in S60 to S70.
# Usage: scripts/planted-study.sh FMAT OUTPUT.fmat
set -eu
fmat=$1
out=$2
table=$(mktemp)
trap 'rm -f "$table"' EXIT
"$fmat" generate -o "$out" --investigators 1 --subjects 100 --data-types 1 --analytes 100 \
    --copies 3 --times 4 --seed 7
"$fmat" dump "$out" | awk -F '\t' 'BEGIN { OFS = "\t" }
    NR > 1 && ($6 == "Day 3" || $6 == "Day 7") {
        s = substr($2, 2) + 0
        if (($4 == "IL6" || $4 == "Analyte 40" || $4 == "Analyte 77") && s >= 10 && s <= 25) $7 = $7 * 8
        if ($4 == "Analyte 55" && s >= 60 && s <= 70) $7 = $7 / 8
    }
    { print }' >"$table"
"$fmat" import "$table" -o "$out"
