#!/usr/bin/env bash
# Times the viewer's typical chart, drawn and written as a PNG, by the chart component and by its
# peers, each on one core (CPU 0), and prints the processor times per chart and the ratios.
# Usage: bench/peers/run_peers.sh [BENCH_BINARY] [COUNT]
# Needs python3-matplotlib (Debian); R base graphics (r-base-core) is compared when installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bench=${1:-$here/../../build/chart-rel/bin/bench_chart}
count=${2:-50}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$out

ours=$(taskset -c 0 "$bench" --benchmark_filter='BM_SaveToFile' 2>/dev/null | awk '/SaveToFile per chart/ {print $(NF-1)}')
"$bench" --chart-png="$out/quiloviewer.png"
printf '%-28s %10s ms per chart\n' "chart component" "$ours"

mpl=$(taskset -c 0 /usr/bin/python3 "$here/chart_matplotlib.py" "$count" "$out")
printf '%-28s %10s ms per chart   %6.1fx (goal >= 20x)\n' "matplotlib" "$mpl" "$(echo "$mpl / $ours" | bc -l)"

if command -v Rscript > /dev/null; then
    r=$(taskset -c 0 Rscript "$here/chart_r.R" "$count" "$out")
    printf '%-28s %10s ms per chart   %6.1fx (goal >= 2x)\n' "R base graphics" "$r" "$(echo "$r / $ours" | bc -l)"
else
    echo "R base graphics: not installed (apt-get install r-base-core), skipped"
fi
