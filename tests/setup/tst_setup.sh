#!/bin/sh
# Runs the set-up's package check as scripts/run and scripts/test do (under
# set -eu), with stand-ins for apt-get and sudo first on the PATH that record
# their calls. The real dpkg-query answers, so a package it has never heard
# of stands for one that is missing on a fresh machine.
set -u
ROOT=$1
. "$(dirname "$0")/harness.sh"
cat >"$scratch/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "$*" >>"$APT_CALLS"
exit "${APT_EXIT:-0}"
STANDIN
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/apt-get" "$scratch/bin/sudo"

# check NAME EXTRA_PACKAGES APT_EXIT: runs the check with EXTRA_PACKAGES added
# to the list; leaves the calls in $calls, the output in $output, the exit
# code in $status.
check() {
    case_name=$1
    calls="$scratch/$case_name.calls"
    : >"$calls"
    output=$(PATH="$scratch/bin:$PATH" APT_CALLS="$calls" APT_EXIT=$3 sh -c '
        set -eu
        ROOT=$1
        . "$ROOT/scripts/setup.sh"
        PACKAGES="$PACKAGES $2"
        install_missing_packages
        echo "set-up went on"' sh "$ROOT" "$2" 2>&1)
    status=$?
}

absent="kelvaro-absent-package-one kelvaro-absent-package-two"

check all-present "" 0
[ "$status" -eq 0 ] || fail "exit code $status: $output"
[ -s "$calls" ] && fail "apt-get was called: $(cat "$calls")"
case $output in *"set-up went on"*) ;; *) fail "the set-up stopped: $output" ;; esac

check two-missing "$absent" 0
[ "$status" -eq 0 ] || fail "exit code $status: $output"
case $output in *"set-up went on"*) ;; *) fail "the set-up stopped: $output" ;; esac
installed=$(sed -n 's/^install -y -q --no-install-recommends //p' "$calls")
[ "$installed" = "$absent" ] || fail "installed '$installed', expected '$absent'; calls: $(cat "$calls")"
grep -qx "update -q" "$calls" || fail "no apt-get update before installing: $(cat "$calls")"

check apt-fails "$absent" 100
[ "$status" -ne 0 ] || fail "a failed apt-get was taken for success: $output"
case $output in *"set-up went on"*) fail "the set-up went on after apt-get failed" ;; esac
last=$(printf '%s\n' "$output" | tail -n 1)
case $last in "kelvaro set-up: apt-get update failed"*) ;; *) fail "last line: $last" ;; esac

finish "set-up package check"
