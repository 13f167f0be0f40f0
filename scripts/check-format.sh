#!/usr/bin/env bash
# Fails when a C++ file of ours is not formatted as .clang-format says (scripts/format.sh fixes it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
((${#files[@]} == 0)) && exit 0
clang-format --dry-run --Werror "${files[@]}"
