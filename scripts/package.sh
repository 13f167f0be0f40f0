#!/usr/bin/env bash
# Builds the Debian package from the Release build (build/release) and prints its path.
#   scripts/package.sh
# The package lands in build/package; it installs with "apt install ./build/package/*.deb".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/build.sh" release quiloviewer fmat qv_packaging_files
out="$root/build/package"
rm -rf "$out"
cpack --config "$root/build/release/CPackConfig.cmake" -B "$out" >&2
# CPack leaves its staging folders beside the package.
rm -rf "$out/_CPack_Packages"
ls "$out"/quiloviewer_*.deb
