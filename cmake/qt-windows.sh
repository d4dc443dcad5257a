#!/bin/sh
# Qt for 64-bit Windows, cross-built once per machine from Debian's own
# qt6-base source package, the same version as the host's moc, rcc and uic.
#   cmake/qt-windows.sh        build it if the cache lacks it; print its prefix
#
# The result goes to a cache outside the checkout, keyed by the Qt version,
# the compiler and this recipe, so later builds and fresh clones reuse it:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/marovine/qt-VERSION-mingw-GCC-RECIPE/
# A prefix counts only with its stamp, written after a complete install, and
# with every file the stamp names unchanged; anything less is built again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
say() { echo "qt-windows: $*" >&2; }

jobs=${MAROVINE_QT_JOBS:-$(nproc 2>/dev/null || echo 2)}
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
recipe=$(cat "$0" "$here/mingw-w64-x86_64.cmake" "$here/qt-notices.py" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/marovine
key=qt-$version-mingw-$compiler-$recipe
root=$cache/$key
prefix=$root/prefix
stamp=$prefix/marovine-complete.sha256

# What a build of the program needs of the prefix; the stamp also holds
# their checksums, so a truncated or altered file is noticed.
needed="bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll
plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll
plugins/styles/qwindowsvistastyle.dll lib/libQt6EntryPoint.a
lib/cmake/Qt6/Qt6Config.cmake lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake
lib/cmake/Qt6Test/Qt6TestConfig.cmake licenses/Qt/LGPL-3.0-only.txt licenses/Qt/NOTICES.txt licenses/Qt/SOURCE.txt"

complete() {
    [ -f "$stamp" ] || return 1
    for f in $needed; do
        grep -q "  $f\$" "$stamp" || return 1
    done
    (cd "$prefix" && sha256sum --quiet --strict -c "$stamp") >/dev/null 2>&1
}

mkdir -p "$cache"
# One build at a time per cache; a second caller waits, then finds it done.
exec 9>"$cache/$key.lock"
flock 9

if complete; then
    echo "$prefix"
    exit 0
fi
[ -e "$root" ] && say "incomplete or damaged cache in $root: building it again"
rm -rf "$root"
mkdir -p "$root/apt/lists/partial" "$root/apt/cache/archives/partial" "$root/apt/parts" "$root/source"

# Debian's source package, through apt with a sources list and state of our
# own: the machine's own lists stay as they are. The deb-src entry is the
# archive the installed host tools came from. apt checks the Release file's
# signature and every file's checksum against the signed index; dpkg-source
# checks them again against the .dsc as it unpacks.
origin=$(apt-cache policy qt6-base-dev-tools | awk '
    /^ \*\*\* / { mine = 1; next }
    /^     [^ ]/ { mine = 0; next }
    mine && $2 ~ /^[a-z]+:\/\// { split($3, s, "/"); print $2, s[1], s[2]; exit }')
# Lists cleaned since the install: the machine's own main archive of its release.
[ -n "$origin" ] || origin=$(. /etc/os-release &&
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    awk -v release="$VERSION_CODENAME" '$2 == release && $3 == "main" { print; exit }')
[ -n "$origin" ] || { say "cannot tell which archive qt6-base-dev-tools $version came from"; exit 1; }
set -- $origin
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
if [ -f "$keyring" ]; then
    echo "deb-src [signed-by=$keyring] $1 $2 $3" >"$root/apt/sources.list"
else
    echo "deb-src $1 $2 $3" >"$root/apt/sources.list"
fi
apt() {
    apt-get -q -o Dir::Etc::SourceList="$root/apt/sources.list" \
        -o Dir::Etc::SourceParts="$root/apt/parts" -o Dir::State::Lists="$root/apt/lists" \
        -o Dir::Cache="$root/apt/cache" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= "$@"
}
say "fetching qt6-base $version source"
apt update >&2
(cd "$root/source" && apt source --download-only "qt6-base=$version") >&2
(cd "$root/source" && dpkg-source -x qt6-base_*.dsc qtbase) >&2
src=$root/source/qtbase

# Only what the program and its tests use: Core, Gui, Widgets, Test, the
# windows and offscreen platforms and the windowsvista style. Debian's
# tarball has no wintab.h, which tablet events need; without OpenGL the
# windows platform still asks for dynamic OpenGL unless told not to.
options="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
-DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
-DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF
-DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
-DFEATURE_ico=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF"
say "configuring (logs in $root)"
# $options is split into its words on purpose.
# shellcheck disable=SC2086
cmake -S "$src" -B "$root/build" -G Ninja $options \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >"$root/configure.log" 2>&1 || { tail -40 "$root/configure.log" >&2; exit 1; }
say "building with $jobs jobs"
cmake --build "$root/build" --parallel "$jobs" >"$root/build.log" 2>&1 ||
    { tail -40 "$root/build.log" >&2; exit 1; }
cmake --install "$root/build" >"$root/install.log" 2>&1 || { tail -40 "$root/install.log" >&2; exit 1; }

# The licence of Qt and the notices of the third-party code compiled into
# what the program ships, from this very source.
mkdir -p "$prefix/licenses/Qt"
cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-3.0-only.txt" "$prefix/licenses/Qt/"
python3 "$here/qt-notices.py" "$src" "$root/build" >"$prefix/licenses/Qt/NOTICES.txt"
{
    echo "Qt $version for 64-bit Windows, built from Debian's qt6-base source package,"
    echo "version $version (apt-get source qt6-base=$version), with MinGW-w64 g++"
    echo "$compiler (posix threads) and Qt's CMake build, configured for the"
    echo "MinGW-w64 toolchain, with the host's Qt tools (-DQT_HOST_PATH=/usr) and:"
    echo
    echo "$options"
} >"$prefix/licenses/Qt/SOURCE.txt"

# The stamp last: only now is the prefix whole.
(cd "$prefix" && for f in $needed; do sha256sum "$f"; done) >"$stamp.new"
mv "$stamp.new" "$stamp"
complete || { say "the new prefix fails its own check"; exit 1; }
# The sources and the build are no longer needed.
rm -rf "$root/source" "$root/build" "$root/apt"
say "Qt for Windows ready in $prefix"
echo "$prefix"
