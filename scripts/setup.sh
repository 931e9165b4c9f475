# Shared by scripts/run, scripts/test and scripts/bench: installs the packages
# the project needs when any is missing, then configures and builds.
# Source it; it expects ROOT to be the repository's top folder.
#
# The names are those that Debian 12, Debian 13 and Ubuntu 24.04 share (on
# Ubuntu some come from the universe component), so one list serves all three:
# unversioned clang, and fonts-liberation2, which on Debian 13 is a
# transitional package that brings the same typeface.

PACKAGES="
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libgl-dev libxcb1-dev qt6-translations-l10n
    libjpeg-dev libjpeg-turbo-progs
    fonts-liberation2 fonts-urw-base35 fontconfig
    xvfb openbox xdotool wmctrl x11-utils
    orca speech-dispatcher speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins espeak-ng locales libglib2.0-bin
    sway wtype grim qt6-wayland
    python3 python3-pil
    libbenchmark-dev valgrind clang libclang-rt-dev
    strace
    desktop-file-utils appstream dpkg-dev file dbus at-spi2-core python3-pyatspi
    lintian man-db git
    hunspell hunspell-de-de python3-markdown poppler-utils nginx-light
    build-essential debhelper autopkgtest piuparts debootstrap
    python3-fonttools qt6-l10n-tools
"

# Ends the set-up with one line that says what went wrong and what to do.
setup_failed() {
    echo "kelvaro set-up: $*" >&2
    exit 1
}

# The packages of the list that are not installed, separated by blanks.
# dpkg-query fails for a package it has never seen: that is a missing one too.
missing_packages() {
    missing=""
    for package in $PACKAGES; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || status=""
        [ "$status" = "install ok installed" ] || missing="$missing $package"
    done
    echo "$missing"
}

install_missing_packages() {
    if ! command -v dpkg-query >/dev/null; then
        echo "kelvaro set-up: not a Debian or Ubuntu system, so nothing is installed;" \
             "the README says what to install by hand" >&2
        return 0
    fi
    missing=$(missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    command -v apt-get >/dev/null ||
        setup_failed "apt-get is not available; install these packages by hand:$missing"
    as_root=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null ||
            setup_failed "installing needs root and sudo is not available; as root run: apt-get install$missing"
        as_root="sudo"
    fi
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
        setup_failed "apt-get update failed; check the network and the package sources, then run this again"
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing ||
        setup_failed "apt-get could not install:$missing (this set-up supports Debian 12 and 13 and" \
                     "Ubuntu 24.04 with universe; elsewhere install them by hand, see the README)"
}

# configure_and_build BUILD_DIR [extra cmake arguments...]
configure_and_build() {
    build_dir=$1
    shift
    cmake -S "$ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" ||
        setup_failed "configuring the build in $build_dir failed; the messages above say why"
    cmake --build "$build_dir" -j "$(nproc)" ||
        setup_failed "the build in $build_dir failed; the messages above say why"
}
