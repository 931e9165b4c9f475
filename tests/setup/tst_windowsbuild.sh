#!/bin/sh
# Runs windows_build as scripts/windows does (under set -eu), with a stand-in
# for cmake first on the PATH that records its calls, in a repository of its
# own with and without the build for this machine, and with a toolchain
# marked ready in a cache of its own. Each cmake call must go to its folder:
# the host build to build/, the Windows build to the folder asked for; and a
# Windows build folder made with another toolchain must start afresh.
set -u
REPO=$1
. "$(dirname "$0")/harness.sh"
mkdir -p "$scratch/root/cmake"
cp "$REPO/cmake/mingw-w64.cmake" "$scratch/root/cmake/"
cat >"$scratch/bin/cmake" <<'STANDIN'
#!/bin/sh
echo "$*" >>"$CMAKE_CALLS"
STANDIN
chmod +x "$scratch/bin/cmake"
root="$scratch/root"

# build NAME: runs windows_build into build-windows with one extra argument;
# leaves the calls in $calls, the output in $output, the exit code in $status.
build() {
    case_name=$1
    calls="$scratch/$case_name.calls"
    : >"$calls"
    output=$(PATH="$scratch/bin:$PATH" CMAKE_CALLS="$calls" KELVARO_TOOLCHAIN_CACHE="$scratch/cache" sh -c '
        set -eu
        ROOT=$1
        . "$2/scripts/setup.sh"
        . "$2/scripts/toolchains.sh"
        prefix=$(toolchain_prefix windows)
        echo "$prefix" >"$3"
        mkdir -p "$prefix"
        touch "$prefix/.complete"
        windows_build "$ROOT/build-windows" -DKELVARO_EXTRA=1' sh "$root" "$REPO" "$scratch/prefix" 2>&1)
    status=$?
}

# expect_call PATTERN WHAT: some recorded call matches the grep pattern.
expect_call() {
    grep -q -- "$1" "$calls" || fail "no $2; calls: $(cat "$calls")"
}

check_windows_calls() {
    [ "$status" -eq 0 ] || fail "exit code $status: $output"
    expect_call "^\(--fresh \)\?-S $root -B $root/build-windows -G Ninja .* -DKELVARO_EXTRA=1\$" "Windows configure step in build-windows"
    expect_call "^--build $root/build-windows " "Windows build step in build-windows"
    grep -q -- "-B $root/build -G Ninja" "$calls" && fail "the Windows build was configured in build/: $(cat "$calls")"
}

build without-host-build
check_windows_calls
expect_call "^-S $root -B $root/build -DCMAKE_BUILD_TYPE=RelWithDebInfo\$" "host configure step in build/"
expect_call "^--build $root/build " "host build step in build/"

mkdir -p "$root/build/app" "$root/build/tools/spectrum"
printf '#!/bin/sh\n' | tee "$root/build/app/kelvaro-rawpixels" >"$root/build/tools/spectrum/kelvaro-spectrumgen"
chmod +x "$root/build/app/kelvaro-rawpixels" "$root/build/tools/spectrum/kelvaro-spectrumgen"
build with-host-build
check_windows_calls
grep -q -- "-B $root/build " "$calls" && fail "the host build was made again: $(cat "$calls")"

# The folder's cache names the Qt it was configured with.
prefix=$(cat "$scratch/prefix")
mkdir -p "$root/build-windows"
for cached in "$prefix" "$scratch/cache/qt-older-version"; do
    printf 'Qt6_DIR:PATH=%s/lib/cmake/Qt6\n' "$cached" >"$root/build-windows/CMakeCache.txt"
    build "cached-$(basename "$cached")"
    check_windows_calls
    if [ "$cached" = "$prefix" ]; then
        grep -q -- "--fresh" "$calls" && fail "a folder of this toolchain started afresh: $(cat "$calls")"
    else
        expect_call "^--fresh -S $root -B $root/build-windows " "fresh start of a folder of another toolchain"
    fi
done

finish "Windows build folders"
