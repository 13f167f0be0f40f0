#!/usr/bin/env bash
# Plants single plausible slips, one at a time, in a scratch copy of the tree and runs the tests
# meant to catch each, then says which slips no test caught. A developer's habit, not a CI step:
# add a line to the table when a behaviour gets a test, and run it before trusting that test.
#   scripts/planted-slips.sh [NUMBER...]     (default: every slip of the table)
# The copy (build/planted-slips) holds the tree as it is now, uncommitted changes included, and
# builds with the sanitizers into its own build folder; ccache keys on paths relative to the
# checkout, so the copy reuses what this tree's builds compiled, all but the test programs, which
# name the source folder. The tree itself is never touched. Exit status 1 when a slip was not
# caught or did not apply, 2 when the tests fail without any slip.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Each slip: the file, a sed expression that changes one line of it, the test program to build
# and the tests (a ctest -R pattern) that must fail with the slip.
slips=(
    matrix/TimeOrder.cpp
    's/std::tie(A.Group, A.Kind, A.Major, A.Minor) < std::tie(B.Group, B.Kind, B.Major, B.Minor)/std::tie(A.Group, A.Kind, A.Major) < std::tie(B.Group, B.Kind, B.Major)/'
    test_matrix '^TimeOrder\.'

    matrix/ErrorBars.cpp
    's/2\.570581836/2.507581836/'
    test_matrix '^ErrorBars\.'

    matrix/Clustering.cpp
    's/(Left\.Size \* Distance\[Index(SA, S)\] + Right\.Size \* Distance\[Index(SB, S)\])/((Left.Size + Right.Size) * (Distance[Index(SA, S)] + Distance[Index(SB, S)]) \/ 2)/'
    test_matrix '^ClusteringTest\.'

    app/window/ChartGridFocus.cpp
    's/? fRows - 1 : fCurrentRow, fCols - 1)/? fRows - 1 : fCurrentRow, fRows - 1)/'
    test_app '^ChartKeyboardTest\.'

    update/ScanListing.cpp
    "s/ \&\& !Name.startsWith('.')//"
    test_update '^(ScanListingTest|SignSetupTool)\.'

    update/ScanListing.cpp
    's/std::all_of(pieces.begin() + 1, pieces.end() - 1, IsDecimalNumber)/std::all_of(pieces.begin() + 2, pieces.end() - 1, IsDecimalNumber)/'
    test_update '^(ScanListingTest|SignSetupTool)\.'

    platform/RowDeflate.cpp
    's/if (length == MaxMatch)/if (length > MaxMatch)/'
    test_platform '^RowDeflateTest\.'
)
count=$((${#slips[@]} / 4))

chosen=("$@")
if ((${#chosen[@]} == 0)); then
    chosen=($(seq "$count"))
fi
for n in "${chosen[@]}"; do
    if ! [[ $n =~ ^[0-9]+$ ]] || ((n < 1 || n > count)); then
        echo "usage: scripts/planted-slips.sh [NUMBER...] (slips 1 to $count)" >&2
        exit 2
    fi
done

# The copy is kept in build/ (which git ignores) so that the next run builds only what changed;
# each run first makes it equal to the tree, file by file, with fresh time stamps where it differs.
copy=$root/build/planted-slips
scratch=$(mktemp -d)
current=
restore() {
    if [[ -n $current ]]; then
        cp "$scratch/original" "$copy/$current"
    fi
    rm -rf "$scratch"
}
trap restore EXIT
mkdir -p "$copy"
(cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    while IFS= read -r -d '' f; do
        if [[ -e $root/$f ]] && ! cmp -s "$root/$f" "$copy/$f"; then
            printf '%s\0' "$f"
        fi
    done | (cd "$root" && xargs -0 -r cp --parents -t "$copy")

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86
export LSAN_OPTIONS=suppressions=$copy/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87

# Builds the targets in the copy and runs the tests of Pattern there, writing Log: 0 when they
# pass, 1 when one fails, 3 when the build fails, 4 when no test matches.
build_and_test() {
    local log=$1 pattern=$2
    shift 2
    "$copy/scripts/build.sh" asan "$@" >"$log" 2>&1 || return 3
    (cd "$copy/build/asan" && ctest -R "$pattern" --timeout 300 --output-on-failure) >>"$log" 2>&1 || return 1
    if grep -q 'No tests were found' "$log"; then
        return 4
    fi
}

# The names of the tests that failed, from ctest's summary in Log.
failed_tests() {
    sed -n '/The following tests FAILED/,$p' "$1" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' | paste -sd ' '
}

# The tests without any slip must pass, or a failure with a slip says nothing.
targets=()
patterns=()
for n in "${chosen[@]}"; do
    i=$(((n - 1) * 4))
    targets+=("${slips[i + 2]}")
    patterns+=("(${slips[i + 3]})")
done
mapfile -t targets < <(printf '%s\n' "${targets[@]}" | sort -u)
pattern=$(IFS='|'; echo "${patterns[*]}")
echo "building ${targets[*]} in a copy of the tree, then the tests without slips..."
if ! build_and_test "$scratch/base.log" "$pattern" "${targets[@]}"; then
    tail -40 "$scratch/base.log" >&2
    echo "the tests fail without any slip: mend that first" >&2
    exit 2
fi

missed=0
for n in "${chosen[@]}"; do
    i=$(((n - 1) * 4))
    file=${slips[i]} expression=${slips[i + 1]} target=${slips[i + 2]} tests=${slips[i + 3]}
    cp "$copy/$file" "$scratch/original"
    current=$file
    sed -i -e "$expression" "$copy/$file"
    if cmp -s "$copy/$file" "$scratch/original"; then
        result="NOT APPLIED: the expression matches nothing"
        missed=1
    else
        status=0
        build_and_test "$scratch/slip$n.log" "$tests" "$target" || status=$?
        case $status in
        0) result="NOT CAUGHT"; missed=1 ;;
        1) result="caught by $(failed_tests "$scratch/slip$n.log")" ;;
        3) result="DOES NOT BUILD: the compiler catches it, no test"; missed=1 ;;
        *) result="NO TEST matches"; missed=1 ;;
        esac
    fi
    # A fresh time stamp, so that the next build takes the file back.
    cp "$scratch/original" "$copy/$file"
    current=
    printf '%d. %s: %s\n   %s\n' "$n" "$file" "$expression" "$result"
done
if ((missed)); then
    echo "some slips were not caught (above)"
    exit 1
fi
echo "every slip was caught"
