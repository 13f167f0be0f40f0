#!/usr/bin/env bash
# Formats every C++ file of ours in place.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs -r clang-format -i
