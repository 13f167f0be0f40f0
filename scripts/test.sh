#!/usr/bin/env bash
# Installs what is missing, then runs the checks one step after another:
#   format   the formatting check
#   asan     builds with the sanitizers and runs every test
#   release  builds every target (tests and benchmarks included) in Release, warnings as errors
#   package  builds the Debian package from the Release build, runs it unpacked, checks it (lintian)
#   fuzz     runs each fuzz target briefly (30 s), so that the fuzz command keeps working
#   scripts/test.sh [STEP...]     (default: every step, in the order above)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

step_format() {
  "$root/scripts/check-format.sh"
}

step_asan() {
  "$root/scripts/build.sh" asan
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$root/build/asan" && ctest --output-on-failure --timeout 600 -j2)
}

step_release() {
  "$root/scripts/build.sh" release
}

step_package() {
  "$root/scripts/check-package.sh"
}

step_fuzz() {
  "$root/scripts/fuzz.sh" 30 1024
}

steps=("$@")
if ((${#steps[@]} == 0)); then
  steps=(format asan release package fuzz)
fi
for s in "${steps[@]}"; do
  if [[ $(type -t "step_$s") != function ]]; then
    echo "unknown step: $s (steps: format asan release package fuzz)" >&2
    exit 2
  fi
done

"$root/scripts/setup.sh"
for s in "${steps[@]}"; do
  echo "== step $s"
  start=$SECONDS
  "step_$s"
  echo "== step $s done in $((SECONDS - start)) s"
done
