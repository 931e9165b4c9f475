# Shared by scripts/run, scripts/test and scripts/bench: installs the Debian
# packages the project needs when any is missing, then configures and builds.
# Source it; it expects ROOT to be the repository's top folder.

PACKAGES="
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libjpeg62-turbo-dev libjpeg-turbo-progs
    fonts-liberation2 fonts-urw-base35
    xvfb openbox xdotool wmctrl x11-utils imagemagick
    python3 python3-pil
    libbenchmark-dev clang libclang-rt-14-dev
    strace
    desktop-file-utils appstream dpkg-dev file dbus at-spi2-core python3-pyatspi
    lintian man-db git
"

install_missing_packages() {
    missing=""
    for package in $PACKAGES; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    as_root=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "need root or sudo to install:$missing" >&2; return 1; }
        as_root="sudo"
    fi
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# configure_and_build BUILD_DIR [extra cmake arguments...]
configure_and_build() {
    build_dir=$1
    shift
    cmake -S "$ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$build_dir" -j "$(nproc)"
}
