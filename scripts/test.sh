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

# Tests that may skip, with the reason, in a run by a user other than root; never in CI (which runs
# as root). The full-disk tests mount a small file system, and the installer-swap test runs a
# process as another user: only root may do either.
allowed_skips() {
  if ((EUID != 0)); then
    echo AtomicFileTest.AFullFileSystemLeavesNoPartialFile
    echo ExportTest.AFullDiskEndsTheExportAndLeavesOnlyWholeImages
    echo ViewerE2E.ExportIntoAFullDiskFails
    echo UpdateFormTest.AnotherUserCannotSwapTheInstaller
  fi
}

# Fails when ctest's log names a skipped test that is not allowed to skip: ctest counts a skip as
# a pass, so a test that cannot run would otherwise leave the run green.
check_skips() {
  local skipped unexpected
  skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$1" | sort -u)
  unexpected=$(comm -23 <(echo "$skipped" | sed '/^$/d') <(allowed_skips | sort -u))
  if [[ -n "$unexpected" ]]; then
    echo "skipped tests that must run:" >&2
    echo "$unexpected" >&2
    return 1
  fi
}

step_asan() {
  "$root/scripts/build.sh" asan
  export QT_QPA_PLATFORM=offscreen
  # A sanitizer report exits with a code of its own (86 from ASan and LSan, 87 from UBSan), never
  # with the 1 or 2 of an expected error; cmake/QvTargets.cmake gives the tests the same.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87
  local log status=0
  log=$(mktemp)
  (cd "$root/build/asan" && ctest --output-on-failure --timeout 600 -j2) | tee "$log" || status=$?
  check_skips "$log" || status=1
  rm -f "$log"
  return "$status"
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
