#!/usr/bin/env bash
# The whole 500-chart `--export` of the viewer against R base graphics drawing and writing the same
# number of charts (chart_r.R), measured in one run: each round runs every viewer given and R on both
# cores and then pinned to CPU 0, one after the other, and the medians of the rounds' wall-clock and
# processor times (user + system) and of the per-round ratios R / viewer are printed.
# Usage: bench/peers/export_vs_r.sh STUDY.fmat ROUNDS VIEWER [VIEWER...]
#   STUDY.fmat: the 500-chart study of bench_app_process, made by
#   fmat generate -o study500.fmat --investigators 1 --subjects 20 --data-types 1 --analytes 25 \
#       --copies 3 --times 8 --seed 7
#   Several viewers (a build before and after a change) are compared with the same R runs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
study=$1
rounds=$2
shift 2
viewers=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work

# Runs a command into a fresh output folder; appends "wall cpu" to the file named first.
timed() {
    local log=$1
    shift
    rm -rf "$work/out" && mkdir "$work/out"
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" > /dev/null
    awk '{printf "%s %.3f\n", $1, $2 + $3}' "$work/time" >> "$log"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < rounds; ++i)); do
    for cores in both one; do
        pin=()
        [[ $cores == one ]] && pin=(taskset -c 0)
        for v in "${!viewers[@]}"; do
            timed "$work/viewer$v-$cores" "${pin[@]}" "${viewers[$v]}" --export "$work/out" --mean "$study"
        done
        timed "$work/r-$cores" "${pin[@]}" Rscript "$here/chart_r.R" 500 "$work/out"
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for cores in both one; do
    r_wall=$(cut -d' ' -f1 "$work/r-$cores" | median)
    r_cpu=$(cut -d' ' -f2 "$work/r-$cores" | median)
    printf '%s cores: R %s s wall / %s s processor\n' "$cores" "$r_wall" "$r_cpu"
    for v in "${!viewers[@]}"; do
        log=$work/viewer$v-$cores
        wall=$(cut -d' ' -f1 "$log" | median)
        cpu=$(cut -d' ' -f2 "$log" | median)
        ratios=$(paste -d' ' "$work/r-$cores" "$log")
        wall_ratio=$(awk '{print $1 / $3}' <<< "$ratios" | median)
        cpu_ratio=$(awk '{print $2 / $4}' <<< "$ratios" | median)
        range=$(awk '{print $1 / $3}' <<< "$ratios" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.1f-%.1f", lo, hi}')
        printf '  %s: %s s wall / %s s processor; R / viewer %.1f wall (%s), %.1f processor\n' \
            "${viewers[$v]}" "$wall" "$cpu" "$wall_ratio" "$range" "$cpu_ratio"
    done
done
