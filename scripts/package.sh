#!/bin/sh
# package.sh [OUTPUT_DIR]: builds the Debian package
# plaitwork_<version>_<arch>.deb with CPack in build-package/ and copies it
# to OUTPUT_DIR (default: the top of the repository).  Release build with
# Debian's hardening flags (dpkg-buildflags), installed under /usr, binaries
# stripped; dpkg-shlibdeps computes the dependencies.  Install it with
#   sudo apt install ./plaitwork_<version>_<arch>.deb
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root}
build=$root/build-package

"$root/scripts/install-deps.sh" package

# All of Debian's hardening, bindnow included.
DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_BUILD_MAINT_OPTIONS
CFLAGS=$(dpkg-buildflags --get CFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

rm -rf "$build/_CPack_Packages"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DPLAITWORK_BUILD_GUI=ON -DPLAITWORK_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/plaitwork_*.deb)
mkdir -p "$out"
cp "$deb" "$out/"
echo "package.sh: wrote $out/$(basename "$deb")"
