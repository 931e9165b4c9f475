# Shared by the set-up tests, which source it: a scratch folder, removed at
# the end, with a bin/ folder for the stand-ins that go first on the PATH;
# fail counts a failed case, finish ends with their number as exit code.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"

failures=0
fail() {
    echo "FAIL: $case_name: $*"
    failures=$((failures + 1))
}

# finish WHAT: says that all cases of WHAT passed, if they did, and ends.
finish() {
    [ "$failures" -eq 0 ] && echo "$1: all cases passed"
    exit "$failures"
}
