#!/bin/sh
# Whether our changes to Qt apply to the Qt of this machine's qt6-base-dev
# as Debian ships it. The files that the changes touch come from the source
# package in the toolchain cache: from its original tarball, with those of
# Debian's patches applied that touch them. Every change must then apply in
# turn, as the toolchain build applies them; one that does not, or one that
# this Qt already has, fails by name. The same check must fail on a mangled
# copy of a change and on a change that the source already has. Skipped
# while the cache has no source of this Qt: the toolchain build fetches it.
set -u
ROOT=$1
. "$(dirname "$0")/harness.sh"
. "$ROOT/scripts/setup.sh"
. "$ROOT/scripts/toolchains.sh"
SKIPPED=77

qt=$(qt_version) || exit 1
patches=$(qt_patches "$qt") || exit 1
folder=$(qt_source_folder "$qt")
orig=$(find "$folder" -maxdepth 1 -name '*.orig.tar.*' 2>/dev/null | head -n 1)
debian=$(find "$folder" -maxdepth 1 -name '*.debian.tar.*' 2>/dev/null | head -n 1)
if [ -z "$orig" ] || [ -z "$debian" ]; then
    echo "Skipped: no source package of Qt $qt in $folder yet; the toolchain build fetches it"
    exit "$SKIPPED"
fi

# touched_files PATCH...: the files that the patches change, each once,
# without the first component of their paths.
touched_files() {
    sed -n -e '/^+++ \/dev\/null/d' -e 's/^+++ [^/[:space:]]*\/\([^[:space:]]*\).*/\1/p' "$@" | sort -u
}

# Debian's patches that touch a file we need, in the series' order; each
# file they touch is needed too, until no more patches are.
tar -xf "$debian" -C "$scratch" debian/patches
debian_patches="$scratch/debian/patches"
series=$(sed -n 's/^\([^#[:space:]][^[:space:]]*\).*/\1/p' "$debian_patches/series" 2>/dev/null)
touched_files "$patches"/*.patch >"$scratch/needed"
debian_before=-
while :; do
    debian_needed=""
    for name in $series; do
        touched_files "$debian_patches/$name" >"$scratch/touched"
        grep -qxFf "$scratch/needed" "$scratch/touched" || continue
        debian_needed="$debian_needed $name"
        cat "$scratch/touched" >>"$scratch/needed"
    done
    sort -u -o "$scratch/needed" "$scratch/needed"
    [ "$debian_needed" = "$debian_before" ] && break
    debian_before=$debian_needed
done

# A file that a Debian patch makes is not in the tarball: tar's complaint
# about it is no fault, and a file of ours that is missing fails below by
# the change that touches it.
pristine="$scratch/pristine"
mkdir "$pristine"
sed 's|^|*/|' "$scratch/needed" >"$scratch/members"
tar -xf "$orig" -C "$pristine" --strip-components=1 --wildcards --no-wildcards-match-slash \
    -T "$scratch/members" 2>/dev/null
case_name="debian-patches"
for name in $debian_needed; do
    patch -d "$pristine" -p1 -s -t -F0 -N -E <"$debian_patches/$name" ||
        fail "Debian's $name does not apply to the files of $orig"
done

# check TREE FOLDER: applies the changes in FOLDER to TREE in turn; prints a
# line for each one that TREE already has or that does not apply, with
# patch's word on it in $scratch/patch.log.
check() {
    : >"$scratch/patch.log"
    for change in "$2"/*.patch; do
        if qt_patch "$1" "$change" -f --dry-run >>"$scratch/patch.log" 2>&1; then
            qt_patch "$1" "$change" -f >>"$scratch/patch.log" 2>&1
        elif qt_patch "$1" "$change" -R -f --dry-run >/dev/null 2>&1; then
            echo "$(basename "$change") is in Qt $qt already; it can go"
        else
            echo "$(basename "$change") does not apply to Qt $qt; mend it for this version"
        fi
    done
}

set -- "$patches"/*.patch
first=$1
first_name=$(basename "$first")
mkdir "$scratch/mangled"
cp "$patches"/*.patch "$scratch/mangled/"
# Every line of the first change's hunks that the source must have, its
# context included, so that no fuzz lets it through.
awk '/^--- a\// { hunks = 0 } /^@@/ { hunks = 1 } hunks && /^[ -]/ { $0 = $0 " mangled" } { print }' "$first" \
    >"$scratch/mangled/$first_name"

# Each case: its name, the folder of changes, whether the first change is
# applied to the source beforehand, and the lines that the check must print.
while IFS='|' read -r case_name changes applied expected; do
    tree="$scratch/tree-$case_name"
    cp -R "$pristine" "$tree"
    [ "$applied" = yes ] && qt_patch "$tree" "$first" -f >/dev/null
    output=$(check "$tree" "$changes")
    [ "$output" = "$expected" ] ||
        fail "the check printed '$output', expected '$expected'; patch said: $(cat "$scratch/patch.log")"
done <<CASES
this-qt|$patches|no|
mangled|$scratch/mangled|no|$first_name does not apply to Qt $qt; mend it for this version
already-in-qt|$patches|yes|$first_name is in Qt $qt already; it can go
CASES

finish "Qt changes for Qt $qt ($(echo "$debian_needed" | wc -w) of Debian's patches on their files)"
