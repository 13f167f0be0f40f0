#!/usr/bin/env bash
# Configures and builds the project.
#   scripts/build.sh [release|asan] [ninja targets...]
# release (default) builds into build/release, asan into build/asan with AddressSanitizer and
# UndefinedBehaviorSanitizer, which is what the tests run on.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:-release}
shift || true

case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF -DQV_WERROR=ON) ;;
  *) echo "usage: scripts/build.sh [release|asan] [targets...]" >&2; exit 2 ;;
esac

# ccache keys on paths relative to the checkout, so a fresh clone in another folder (as CI makes)
# still finds what an earlier build compiled.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi

dir="$root/build/$kind"
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" "${launcher[@]}" >/dev/null
cmake --build "$dir" -- "$@"
