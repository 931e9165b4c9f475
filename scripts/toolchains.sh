# The cross toolchains: static Qts for 64-bit Windows (Debian's MinGW-w64)
# and for the web (Debian's emscripten), each built once from the source of
# the very Qt package this machine runs (apt checks it against the signed
# archive, and it is fetched once for both), into a cache folder outside the
# repository. Each target's folder is named by the Qt version and a digest
# of its build options, so that a change of either builds anew. The
# program's libjpeg is the libjpeg-turbo that Qt's source carries and builds
# for its own image reader: one libjpeg in the program, and no second source
# to fetch.
# Source it after scripts/setup.sh, whose setup_failed ends every failure
# here. toolchain TARGET builds one, toolchain_prefix TARGET prints its
# folder; windows_build and web_build build Kelvaro with them. A function
# that prints its result ends only its own command substitution when it
# fails, so its callers end too (|| exit): not every caller runs under set -e.

WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix ninja-build dpkg-dev wine wine64 msitools wixl python3-fonttools qt6-l10n-tools"
WEB_PACKAGES="emscripten nodejs ninja-build dpkg-dev python3-fonttools qt6-l10n-tools brotli"
# The browsers that the web tests load the page in, and the servers,
# beside nginx, that they serve it with: Apache, and nginx's brotli module.
WEB_TEST_PACKAGES="chromium firefox-esr webkit2gtk-driver apache2-bin libnginx-mod-http-brotli-static"
# The page's accessibility test brings its checker from the npm registry
# with npm; a Node.js from elsewhere comes with an npm of its own, which
# Debian's would conflict with.
command -v npm >/dev/null || WEB_TEST_PACKAGES="$WEB_TEST_PACKAGES npm"
TOOLCHAIN_CACHE=${KELVARO_TOOLCHAIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvaro-toolchains}

# What both targets leave out of Qt: the modules, the bundled copies that
# replace system libraries, and the widgets and painting features that
# neither the program nor its tests use. Each one left out is build time
# saved on every new machine and bytes that a browser need not load.
# The cross-builds check that their Qt has none of them (cmake/trimmedqt.cmake).
QT_TRIMMED_FEATURES="
    sql network dbus printsupport concurrent xml mimetype_database
    gif ico movie imageformat_ppm imageformat_xbm picture pdf
    textodfwriter textmarkdownreader textmarkdownwriter
    systemtrayicon sessionmanager tuiotouch colordialog filedialog fontdialog
    inputdialog progressdialog errormessage wizard mdiarea
    dockwidget statusbar calendarwidget textedit
    datetimeedit keysequenceedit spinbox combobox lcdnumber dial splashscreen
    splitter tabwidget toolbox stackedwidget radiobutton
    commandlinkbutton progressbar style_fusion style_windowsvista
"
QT_COMMON_OPTIONS="
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
    $(for feature in $QT_TRIMMED_FEATURES; do printf ' -DFEATURE_%s=OFF' "$feature"; done)
"
# Windows: Debian's source lacks the tablet library (wintab). Direct2D stays
# on: without it Qt 6.4 misses the DirectWrite font database in every link.
# OpenGL stays on too: Qt 6.4's Windows plugin does not build without it.
# No upstream reports known for either; Qt 6.8 may build without them.
# The JPEG reader stays on for the libjpeg it brings.
QT_WINDOWS_OPTIONS="-DQT_QMAKE_TARGET_MKSPEC=win32-g++"
# The web: one thread, so that any web server serves it without the
# isolation headers that shared memory needs. OpenGL stays on: Qt's web
# backing store draws with WebGL. Qt's code is made for size, as the
# program's link is: a page's code is fetched before anything shows.
QT_WEB_OPTIONS="-DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten -DFEATURE_thread=OFF -DFEATURE_optimize_size=ON"

# The Debian version of a source package, as the installed binary package
# names it.
source_version() {
    dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null ||
        setup_failed "$1 is not installed; run scripts/setup first"
}

# The Debian version of this machine's Qt.
qt_version() {
    source_version qt6-base-dev
}

# Where the CMake files of this machine's Qt lie, for the cross-builds that
# run its tools. Debian's "build" machine is the one that runs the build,
# which Qt calls the host.
host_qt_cmake_dir() {
    echo "/usr/lib/$(dpkg-architecture -qDEB_BUILD_MULTIARCH)/cmake"
}

# Fetches a source package of exactly this version through apt, with a
# source list of its own made from the system's package sources, so that
# the system's own lists stay untouched.
fetch_source() {
    package=$1 version=$2 into=$3
    apt_dir="$TOOLCHAIN_CACHE/apt"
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
        setup_failed "apt-get update for the source lists failed (see $apt_dir/update.log); check the network, then run this again"
    mkdir -p "$into"
    (cd "$into" && apt-get "$@" -q source "$package=$version") >"$into.log" 2>&1 ||
        setup_failed "apt-get source $package=$version failed (see $into.log); the archive may no longer hold this version: upgrade the system's packages, then run this again"
}

# qt_source_folder VERSION: the folder of that Qt's source package in the
# cache, as apt-get source leaves it: the unpacked source beside the
# tarballs it was unpacked from.
qt_source_folder() {
    echo "$TOOLCHAIN_CACHE/source-qt6-base-${1#*:}"
}

# qt_source VERSION: sets QT_SOURCE to the unpacked and patched source of
# that Qt, fetching it the first time.
qt_source() {
    source_qt=$1
    sources=$(qt_source_folder "$source_qt")
    if [ ! -d "$sources" ]; then
        rm -rf "$sources.part"
        fetch_source qt6-base "$source_qt" "$sources.part"
        mv "$sources.part" "$sources"
    fi
    QT_SOURCE=$(find "$sources" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    patch_qt_source "$QT_SOURCE" "$source_qt"
}

# qt_patches VERSION: the folder of our changes to that Qt, one for each
# minor version (scripts/qtpatches/6.4 for 6.4.x). Each change begins with
# a note on why, up to its first line that starts with "--- "; from there
# on it is the change itself, which alone goes into the options' digest, so
# that a new or mended change builds each toolchain anew and a mended note
# does not.
qt_patches() {
    patches_minor=$(echo "${1#*:}" | cut -d. -f1,2)
    [ -d "$ROOT/scripts/qtpatches/$patches_minor" ] ||
        setup_failed "no folder of Qt changes for Qt $patches_minor (scripts/qtpatches/$patches_minor)"
    echo "$ROOT/scripts/qtpatches/$patches_minor"
}

# qt_patch TREE CHANGE [patch options...]: applies one of our changes to a
# tree of Qt's source, or with --dry-run tells whether it would apply.
qt_patch() {
    patch_tree=$1 patch_change=$2
    shift 2
    patch -d "$patch_tree" -p1 -s "$@" <"$patch_change"
}

# patch_qt_source SOURCE VERSION: applies our changes for that Qt to its
# unpacked source, each once: one already applied is left as it is.
patch_qt_source() {
    patches=$(qt_patches "$2") || exit 1
    for change in "$patches"/*.patch; do
        qt_patch "$1" "$change" -R -f --dry-run >/dev/null 2>&1 && continue
        qt_patch "$1" "$change" -N ||
            setup_failed "${change#"$ROOT/"} does not apply to Qt $2 (in $1); mend it for this version"
    done
}

# logged STARTED LOG WHAT COMMAND...: runs a long build step with its output
# in LOG, telling every minute how far it is and how long since STARTED (in
# seconds since 1970). It looks every second whether the step is over, so
# that no step waits out the rest of a minute once it is done.
logged() {
    since=$1 log=$2 what=$3
    shift 3
    "$@" >"$log" 2>&1 &
    step=$!
    next=$(($(date +%s) + 60))
    while kill -0 "$step" 2>/dev/null; do
        sleep 1
        if [ "$(date +%s)" -ge "$next" ] && kill -0 "$step" 2>/dev/null; then
            echo "  $what: $(grep -ao '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1) $(($(date +%s) - since)) s"
            next=$((next + 60))
        fi
    done
    wait "$step" || setup_failed "$what failed; the end of $log says why. Mend it and run this again; the finished parts are kept"
}

# target_options TARGET VERSION: the options of one target for that Qt:
# Qt's, its toolchain file's contents, and our changes to Qt.
target_options() {
    case $1 in
    windows) printf '%s\n%s\n' "$QT_COMMON_OPTIONS" "$QT_WINDOWS_OPTIONS"; cat "$ROOT/cmake/mingw-w64.cmake" ;;
    web) printf '%s\n%s\n' "$QT_COMMON_OPTIONS" "$QT_WEB_OPTIONS"; (web_environment && emcc --version | sed -n 1p) ;;
    *) setup_failed "no such target: $1 (windows or web)" ;;
    esac
    patches=$(qt_patches "$2") || exit 1
    for change in "$patches"/*.patch; do
        sed -n '/^--- /,$p' "$change"
    done
}

# toolchain_prefix TARGET: the folder of TARGET's toolchain for this
# machine's Qt and these options; toolchain_ready TARGET tells whether it
# is built.
toolchain_prefix() {
    prefix_qt=$(qt_version) || exit 1
    digest=$(target_options "$1" "$prefix_qt" | sha256sum | cut -c1-12)
    echo "$TOOLCHAIN_CACHE/$1-qt-${prefix_qt#*:}-$digest"
}

toolchain_ready() {
    ready_prefix=$(toolchain_prefix "$1") || exit 1
    [ -f "$ready_prefix/.complete" ]
}

# Debian's emscripten as Qt's build expects to find it: through an EMSDK
# folder with the layout of emscripten's own installer, here a stand-in
# of links. emcc runs Debian's python3, and node finds Debian's modules
# even when the node first on the PATH is not Debian's.
web_environment() {
    emsdk="$TOOLCHAIN_CACHE/emsdk"
    if [ ! -x "$emsdk/upstream/emscripten/emcc" ]; then
        mkdir -p "$emsdk/upstream/emscripten"
        ln -sfn /usr/bin/emcc "$emsdk/upstream/emscripten/emcc"
        ln -sfn /usr/bin/em++ "$emsdk/upstream/emscripten/em++"
        echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$emsdk/.emscripten"
    fi
    export EMSDK="$emsdk" EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
}

toolchain() {
    target=$1
    toolchain_ready "$target" && return 0

    started=$(date +%s)
    built_qt=$(qt_version) || exit 1
    prefix=$(toolchain_prefix "$target") || exit 1
    echo "Building the $target toolchain once: Qt $built_qt for $target"
    echo "from Debian's source, into $prefix"
    echo "(about 30 minutes on two cores; later runs take it from there)."
    qt_source "$built_qt"
    # One work folder per target: after a change of options ninja builds
    # again only what the change touches. The features are forgotten first,
    # so that one dropped from the list is no longer left out.
    work="$TOOLCHAIN_CACHE/work-$target"
    mkdir -p "$work"
    case $target in
    windows) options="-DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/mingw-w64.cmake -DKELVARO_WINDOWS_PREFIX=$prefix $QT_WINDOWS_OPTIONS" ;;
    web) web_environment
        options="-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake $QT_WEB_OPTIONS" ;;
    esac
    # shellcheck disable=SC2086
    logged "$started" "$work/qt-configure.log" "configuring Qt" cmake -U 'FEATURE_*' -S "$QT_SOURCE" -B "$work/qt-build" -G Ninja \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$(host_qt_cmake_dir)" $QT_COMMON_OPTIONS $options
    logged "$started" "$work/qt-build.log" "building Qt" cmake --build "$work/qt-build" -j "$(nproc)"
    logged "$started" "$work/qt-install.log" "installing Qt" cmake --install "$work/qt-build"
    # The program carries Qt and libjpeg-turbo, so it carries their licences.
    mkdir -p "$prefix/licences"
    cp "$QT_SOURCE/debian/copyright" "$prefix/licences/qt6-base.copyright"
    cp -R "$QT_SOURCE/LICENSES" "$prefix/licences/qt6-base"
    cat "$QT_SOURCE/src/3rdparty/libjpeg/LICENSE" "$QT_SOURCE/src/3rdparty/libjpeg/ijg-license.txt" \
        >"$prefix/licences/libjpeg-turbo.copyright"
    touch "$prefix/.complete"
    echo "The $target toolchain is ready after $(($(date +%s) - started)) s."
}

# The cross-builds run the picture generators of the build for this machine
# in $ROOT/build; only those two are built there, and brought up to date
# where that build is configured: an older generator draws fewer icons.
host_generators() {
    if [ -x "$ROOT/build/app/kelvaro-rawpixels" ] && [ -x "$ROOT/build/tools/spectrum/kelvaro-spectrumgen" ]; then
        [ -f "$ROOT/build/CMakeCache.txt" ] || return 0
    else
        cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ||
            setup_failed "configuring the build in $ROOT/build failed; the messages above say why"
    fi
    cmake --build "$ROOT/build" -j "$(nproc)" --target kelvaro-rawpixels kelvaro-spectrumgen ||
        setup_failed "building the picture generators in $ROOT/build failed; the messages above say why"
}

# cross_build BUILD_DIR PREFIX CMAKE-ARGS...: configures a cross-build with
# the toolchain in PREFIX and builds it. A build folder keeps the Qt it was
# first configured with in its cache, even when the toolchain has been
# built anew for another Qt or other options since: then it starts afresh
# with this one.
cross_build() {
    cross_dir=$1 cross_prefix=$2
    shift 2
    fresh=--fresh
    grep -qxF "Qt6_DIR:PATH=$cross_prefix/lib/cmake/Qt6" "$cross_dir/CMakeCache.txt" 2>/dev/null && fresh=""
    cmake $fresh -S "$ROOT" -B "$cross_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$cross_prefix" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="$(host_qt_cmake_dir)" -DKELVARO_HOST_BUILD="$ROOT/build" \
        -DKELVARO_QT_TRIMMED_FEATURES="$(echo $QT_TRIMMED_FEATURES)" "$@" ||
        setup_failed "configuring the build in $cross_dir failed; the messages above say why"
    cmake --build "$cross_dir" -j "$(nproc)" ||
        setup_failed "the build in $cross_dir failed; the messages above say why"
}

# windows_build BUILD_DIR [extra cmake arguments...]: kelvaro.exe, its MSI
# and zip in BUILD_DIR/dist, and the Windows tests.
windows_build() {
    windows_build_dir=$1
    shift
    host_generators
    toolchain windows
    windows_prefix=$(toolchain_prefix windows) || exit 1
    cross_build "$windows_build_dir" "$windows_prefix" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
        -DKELVARO_WINDOWS_PREFIX="$windows_prefix" "$@"
}

# web_build BUILD_DIR [extra cmake arguments...]: the web page in
# BUILD_DIR/dist, and the web tests.
web_build() {
    web_build_dir=$1
    shift
    host_generators
    toolchain web
    web_prefix=$(toolchain_prefix web) || exit 1
    web_environment
    cross_build "$web_build_dir" "$web_prefix" -DCMAKE_TOOLCHAIN_FILE="$web_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake "$@"
}
