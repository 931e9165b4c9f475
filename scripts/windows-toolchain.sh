# The Windows toolchain: a static Qt for 64-bit Windows, built once with
# Debian's MinGW-w64 from the source of the very Qt package this machine runs
# (apt checks it against the signed archive), into a cache folder outside the
# repository. The folder's name holds the version and a digest of the build
# options, so that a change of either builds anew. The program's libjpeg is
# the libjpeg-turbo that Qt's source carries and builds for its own image
# reader: one libjpeg in the program, and no second source to fetch.
# Source it after scripts/setup.sh; windows_toolchain sets
# WINDOWS_PREFIX, windows_build builds Kelvaro for Windows with it.

WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix ninja-build dpkg-dev wine wine64 msitools wixl"
WINDOWS_CACHE=${KELVARO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvaro-windows}

# The Qt modules and features the program and its tests use. Debian's
# source lacks the tablet library (wintab). Direct2D stays on: without it
# Qt 6.4 misses the DirectWrite font database in every link. OpenGL stays on
# too: Qt 6.4's Windows plugin does not build without it. The JPEG reader
# stays on for the libjpeg it brings; the program draws with the built-in
# Windows style and reads no GIF or ICO file.
QT_WINDOWS_OPTIONS="
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DFEATURE_tabletevent=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_style_windowsvista=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
"

windows_failed() {
    echo "kelvaro windows: $*" >&2
    exit 1
}

install_windows_packages() {
    PACKAGES=$WINDOWS_PACKAGES
    install_missing_packages
}

# The Debian version of a source package, as the installed binary package
# names it.
source_version() {
    dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null ||
        windows_failed "$1 is not installed; run scripts/setup first"
}

# Fetches a source package of exactly this version through apt, with a
# source list of its own made from the system's package sources, so that
# the system's own lists stay untouched.
fetch_source() {
    package=$1 version=$2 into=$3
    apt_dir="$WINDOWS_CACHE/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/archives/partial"
    : >"$apt_dir/sources.list"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/sources.list"
    done
    rm -f "$apt_dir/parts/"*.sources
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] && sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt_dir/parts/$(basename "$list")"
    done
    set -- -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts" \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir" \
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User="$(id -un)"
    apt-get "$@" -q update >"$apt_dir/update.log" 2>&1 ||
        windows_failed "apt-get update for the source lists failed (see $apt_dir/update.log); check the network, then run this again"
    mkdir -p "$into"
    (cd "$into" && apt-get "$@" -q source "$package=$version") >"$into.log" 2>&1 ||
        windows_failed "apt-get source $package=$version failed (see $into.log); the archive may no longer hold this version: upgrade the system's packages, then run this again"
}

# Runs a long build step with its output in a log, telling every minute how
# far it is.
logged() {
    log=$1 what=$2
    shift 2
    "$@" >"$log" 2>&1 &
    step=$!
    while kill -0 "$step" 2>/dev/null; do
        sleep 60 &
        wait $! || true
        kill -0 "$step" 2>/dev/null &&
            echo "  $what: $(grep -ao '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1) $(($(date +%s) - started)) s"
    done
    wait "$step" || windows_failed "$what failed; the end of $log says why. Mend it and run this again; the finished parts are kept"
}

# Sets WINDOWS_PREFIX, the toolchain's folder for this machine's Qt and these
# options; windows_toolchain_ready tells whether it is built.
windows_prefix() {
    qt_version=$(source_version qt6-base-dev)
    digest=$(printf '%s\n' "$QT_WINDOWS_OPTIONS" | cat - "$ROOT/cmake/mingw-w64.cmake" | sha256sum | cut -c1-12)
    name="qt-${qt_version#*:}-$digest"
    WINDOWS_PREFIX="$WINDOWS_CACHE/$name"
}

windows_toolchain_ready() {
    windows_prefix
    [ -f "$WINDOWS_PREFIX/.complete" ]
}

windows_toolchain() {
    windows_toolchain_ready && return 0

    started=$(date +%s)
    echo "Building the Windows toolchain once: Qt $qt_version for 64-bit Windows"
    echo "from Debian's source, into $WINDOWS_PREFIX"
    echo "(about 40 minutes on two cores; later runs take it from there)."
    work="$WINDOWS_CACHE/work-$name"
    mkdir -p "$work"
    toolchain="-DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/mingw-w64.cmake"

    if [ ! -d "$work/qt-source" ]; then
        fetch_source qt6-base "$qt_version" "$work/qt-source.part"
        mv "$work/qt-source.part" "$work/qt-source"
    fi
    source=$(find "$work/qt-source" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    # shellcheck disable=SC2086
    logged "$work/qt-configure.log" "configuring Qt" cmake -S "$source" -B "$work/qt-build" -G Ninja \
        "$toolchain" -DKELVARO_WINDOWS_PREFIX="$WINDOWS_PREFIX" -DCMAKE_INSTALL_PREFIX="$WINDOWS_PREFIX" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake $QT_WINDOWS_OPTIONS
    logged "$work/qt-build.log" "building Qt" cmake --build "$work/qt-build" -j "$(nproc)"
    logged "$work/qt-install.log" "installing Qt" cmake --install "$work/qt-build"
    # The program carries Qt and libjpeg-turbo, so it carries their licences.
    mkdir -p "$WINDOWS_PREFIX/licences"
    cp "$source/debian/copyright" "$WINDOWS_PREFIX/licences/qt6-base.copyright"
    cp -R "$source/LICENSES" "$WINDOWS_PREFIX/licences/qt6-base"
    cat "$source/src/3rdparty/libjpeg/LICENSE" "$source/src/3rdparty/libjpeg/ijg-license.txt" \
        >"$WINDOWS_PREFIX/licences/libjpeg-turbo.copyright"
    touch "$WINDOWS_PREFIX/.complete"
    rm -rf "$work"
    echo "Windows toolchain ready after $(($(date +%s) - started)) s."
}

# windows_build BUILD_DIR [extra cmake arguments...]: kelvaro.exe, its MSI
# and zip in BUILD_DIR/dist, and the Windows tests. The Windows build runs
# the picture generators of the build for this machine in $ROOT/build.
windows_build() {
    # Not build_dir: configure_and_build sets that one.
    windows_build_dir=$1
    shift
    [ -x "$ROOT/build/app/kelvaro-rawpixels" ] && [ -x "$ROOT/build/tools/spectrum/kelvaro-spectrumgen" ] ||
        configure_and_build "$ROOT/build"
    windows_toolchain
    # A build folder keeps the Qt it was first configured with in its cache,
    # even when the toolchain has been built anew for another Qt or other
    # options since: then it starts afresh with this one.
    fresh=--fresh
    grep -qxF "Qt6_DIR:PATH=$WINDOWS_PREFIX/lib/cmake/Qt6" "$windows_build_dir/CMakeCache.txt" 2>/dev/null && fresh=""
    cmake $fresh -S "$ROOT" -B "$windows_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DKELVARO_WINDOWS_PREFIX="$WINDOWS_PREFIX" \
        -DCMAKE_PREFIX_PATH="$WINDOWS_PREFIX" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DKELVARO_HOST_BUILD="$ROOT/build" "$@" ||
        windows_failed "configuring the Windows build in $windows_build_dir failed; the messages above say why"
    cmake --build "$windows_build_dir" -j "$(nproc)" ||
        windows_failed "the Windows build in $windows_build_dir failed; the messages above say why"
}
