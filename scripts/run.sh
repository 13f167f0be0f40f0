#!/usr/bin/env bash
# Installs what is missing, builds, and shows the sample study.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
"$root/build/release/bin/fmat" info "$root/examples/demo.fmat"
