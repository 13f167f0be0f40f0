#!/usr/bin/env bash
# Installs what is missing, builds, and shows the sample study. Without a display (no $DISPLAY and
# no $WAYLAND_DISPLAY) it writes the sample's charts as PNG images instead and says where they are.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" release quiloviewer fmat

viewer="$root/build/release/bin/quiloviewer"
demo="$root/examples/demo.fmat"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  out="$root/build/demo-export"
  "$viewer" --export "$out" "$demo"
  count=$(find "$out" -name '*.png' | wc -l)
  echo "No display found, so the charts of $demo were written as images instead:"
  echo "  $count PNG files in $out (investigator/subject/analyte_datatype.png)"
else
  exec "$viewer" "$demo"
fi
