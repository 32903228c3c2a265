#!/bin/sh
# install-deps.sh [SET...]
#
# Installs the Debian packages that Plaitwork needs, only those that are
# missing.  Sets (default: build):
#   build       compiler, CMake, wxWidgets 3.2, GTK 3, CLI11, toml++, libacl and libattr,
#               and gettext (the catalogues in po/)
#   test        build, plus GoogleTest, Xvfb, the X tools and the
#               accessibility tools (AT-SPI, a session bus) the GUI tests use,
#               rsvg-convert (icon tests), man (manual page tests), tmux
#               (a copied command line pasted into a terminal), openbox (a
#               window manager to close the dialog under), libfuse3 and
#               fuse3 (a file system whose server a test stops, so that
#               reading from it stalls) and ccache (a second run builds in
#               seconds), sqlite3 (loads the SQL plaitwork-cli writes),
#               and the German,
#               French and Spanish locales and wxWidgets' own catalogues
#               (locales-all, wx3.2-i18n) that the language tests run in
#   package     build, plus CPack's and Debian's packaging tools, lintian
#               and the desktop file, AppStream and manual page checkers,
#               shared-mime-info and xdg-utils (the job file type)
#               (scripts/package.sh, tests/package/run.sh)
#   screenshot  build, plus Xvfb, xdotool and ImageMagick
#   icon        rsvg-convert and icotool for data/make_icon.sh
# Runs apt-get without questions and without reading stdin; uses sudo when
# not run as root.
set -eu

build_packages="build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libcli11-dev
    libtomlplusplus-dev libacl1-dev libattr1-dev gettext"
test_packages="$build_packages libgtest-dev xvfb xauth xdotool x11-utils libx11-dev
    dbus-bin at-spi2-core python3-pyatspi librsvg2-bin man-db groff-base ccache
    locales-all wx3.2-i18n python3-polib tmux clang-format openbox libfuse3-dev fuse3 sqlite3"
package_packages="$test_packages dpkg-dev file fakeroot lintian desktop-file-utils appstream
    shared-mime-info xdg-utils libfile-mimeinfo-perl"
screenshot_packages="$build_packages xvfb xauth xdotool x11-utils imagemagick"
icon_packages="librsvg2-bin icoutils"

[ $# -gt 0 ] || set -- build

wanted=""
for set_name in "$@"; do
    case "$set_name" in
        build) wanted="$wanted $build_packages" ;;
        test) wanted="$wanted $test_packages" ;;
        package) wanted="$wanted $package_packages" ;;
        screenshot) wanted="$wanted $screenshot_packages" ;;
        icon) wanted="$wanted $icon_packages" ;;
        *) echo "install-deps.sh: unknown set '$set_name' (build, test, package, screenshot, icon)" >&2
           exit 2 ;;
    esac
done

missing=""
for package in $wanted; do
    case " $missing " in *" $package "*) continue ;; esac
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
done

if [ -z "$missing" ]; then
    echo "install-deps.sh: everything is installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "install-deps.sh: need root or sudo to install:$missing" >&2
    exit 1
fi

echo "install-deps.sh: installing$missing"
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update </dev/null
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing </dev/null
