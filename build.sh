#!/bin/sh
# Builds and runs Marovine on Debian 12, installing what the build needs first.
#   ./build.sh run              build and start the simulator
#   ./build.sh test             build and run every test (ctest, offscreen)
#   ./build.sh sanitize         the same tests under AddressSanitizer and UBSan
#   ./build.sh bench            build and run the benchmark (Golly's bgolly to compare)
#   ./build.sh clang            build everything with clang++, warnings as errors,
#                               and run the tests
#   ./build.sh warnings         build everything with g++ and with clang++, each
#                               in Debug and in Release, warnings as errors (no
#                               tests run: `test` and `clang` run them)
#   ./build.sh package          build the Debian package (build-package/*.deb) and
#                               check it with lintian
#   ./build.sh windows          build the program for 64-bit Windows with MinGW-w64
#                               (Qt for Windows built once from Debian's source,
#                               cached), run every test under Wine, and make the
#                               archive and the installer (build-windows/marovine-*)
#   ./build.sh fuzz [seconds]   build the libFuzzer targets with clang++ and run
#                               each for the given time (default 60 seconds); a
#                               finding lands in build-fuzz/artifacts, and the
#                               target run on that file shows it again
# Each command is one function below, command_NAME: the Debian packages it
# needs, then what it does.
set -eu
cd "$(dirname "$0")"

# What every build needs: the compiler, CMake, Qt, GoogleTest, and the CJK
# fonts that the window tests' offscreen platform finds its glyphs in.
PACKAGES="cmake g++ make qt6-base-dev qt6-base-dev-tools libgtest-dev libgmock-dev \
fonts-noto-cjk"
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() { # packages...
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
}

build() { # build-directory, extra cmake options...
    dir=$1
    shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j "$JOBS"
}

offscreen_tests() { # build-directory
    (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS")
}

command_run() {
    install_missing $PACKAGES
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec ./build/marovine
}

command_test() {
    install_missing $PACKAGES
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    offscreen_tests build
}

command_sanitize() {
    install_missing $PACKAGES
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DMAROVINE_SANITIZE=ON -DMAROVINE_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions="$(pwd)/.ci/lsan.supp" \
        offscreen_tests build-asan
}

command_bench() {
    install_missing $PACKAGES golly
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec ./build/bench/marovine_bench
}

command_clang() {
    install_missing $PACKAGES clang-14
    build build-clang -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS=-Werror \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    offscreen_tests build-clang
}

command_warnings() {
    install_missing $PACKAGES clang-14
    # Debug and Release warn apart: the optimiser's analyses (-Wreturn-local-addr,
    # -Wmaybe-uninitialized, -Wrestrict) run only in Release, and assertions
    # only in Debug. The tests and the benchmark are built too, as they are
    # code. Every configuration is built to the end (make -k), so that one
    # run shows every warning; the list of them closes the output.
    failed=""
    for compiler in g++ clang++-14; do
        for type in Debug Release; do
            dir=build-warnings/$compiler-$type
            echo "Building with $compiler, $type, warnings as errors"
            cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER="$compiler" \
                -DCMAKE_CXX_FLAGS=-Werror -DCMAKE_BUILD_TYPE="$type"
            { cmake --build "$dir" -j "$JOBS" -- -k 2>&1; echo $? >"$dir/status"; } | tee "$dir/log"
            [ "$(cat "$dir/status")" -eq 0 ] || failed="$failed $compiler-$type"
        done
    done
    if [ -n "$failed" ]; then
        # Each warning where it is; one inside a library header comes after
        # the place in our code that it was inlined from.
        for dir in build-warnings/*/; do
            grep -E "^[^ :]+:[0-9]+:[0-9]+: (warning|error): |inlined from .* at $(pwd)/" "$dir/log" |
                sed -E "s|^.* at $(pwd)/([^ ]+):[0-9]+:$|  inlined from \\1, for the next line:|" | uniq |
                sed "s|$(pwd)/||; s|^|$(basename "$dir"): |"
        done >&2
        echo "Warnings from:$failed" >&2
        exit 1
    fi
    echo "No warning from g++ or clang++ in Debug or Release"
}

command_package() {
    # CPack's dependency list comes from dpkg-shlibdeps; the checks of what is
    # installed use Debian's own validators, the icon theme's own list of its
    # folders, and a minimal Debian to install the package into
    # (.ci/check-fonts).
    install_missing $PACKAGES dpkg-dev lintian desktop-file-utils appstream man-db \
        hicolor-icon-theme debootstrap
    # Debian's own compiler and linker flags for packages (hardening).
    build build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAROVINE_BENCH=OFF \
        -DMAROVINE_DEBIAN_PACKAGE=ON \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cd build-package
    rm -f ./*.deb
    cpack
    deb=$(ls ./*.deb)
    # Errors fail the build; warnings and notes are shown.
    lintian --fail-on error "$deb"
    echo "Built $(pwd)/${deb#./}"
}

command_windows() {
    # MinGW-w64 with the posix thread model, Wine to run what it builds, and
    # GoogleTest's sources to build the tests with it; dpkg-source, Ninja and
    # Python for Qt's own build from its Debian source; Xvfb for the window
    # under Wine; NSIS for the installer; xdotool and ImageMagick to drive the
    # program as a person would (.ci/check-windows); icoutils and 7-Zip to read
    # the icons in the executables and the installer (.ci/check-icons).
    install_missing $PACKAGES g++-mingw-w64-x86-64-posix wine wine64 fonts-wine googletest \
        dpkg-dev xz-utils ninja-build python3 xvfb xauth nsis xdotool imagemagick icoutils 7zip
    # Qt for Windows from the cache, built first if it is not there.
    qt=$(nice -n 10 cmake/qt-windows.sh)
    build build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DMAROVINE_QT_PREFIX="$qt" -DMAROVINE_CORE_ONLY=OFF -DMAROVINE_GTEST_SOURCES=/usr/src/googletest \
        -DMAROVINE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    # A prefix of its own in the build directory, set up before the first
    # test runs in it.
    . cmake/wine-prefix.sh
    wine_prefix "$(pwd)/build-windows/wine"
    # Windows keeps its fonts in its Fonts folder, where the offscreen
    # platform of the tests reads them; Wine serves its own from elsewhere.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    cd build-windows
    # Programs with a window need an X display under Wine, even offscreen.
    # On two busy cores a test program was once seen under Wine to print
    # its passing result and then never end; a test that fails or hangs is
    # run once more, and only one that fails twice fails the build (the log
    # keeps the first attempt).
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS" \
        --repeat until-pass:2
    rm -f marovine-*-win64.zip marovine-*-win64.exe
    cpack
    echo "Built $(pwd)/$(ls marovine-*-win64.zip) and $(pwd)/$(ls marovine-*-win64.exe)"
}

command_fuzz() { # seconds
    install_missing $PACKAGES clang-14 libclang-rt-14-dev
    seconds=${1:-60}
    case $seconds in '' | *[!0-9]* | 0) usage ;; esac
    fuzzers="step_fuzzer number_text_fuzzer"
    # The targets need only the portable core.
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMAROVINE_FUZZ=ON -DMAROVINE_CORE_ONLY=ON
    cmake --build build-fuzz -j "$JOBS" --target $fuzzers
    for f in $fuzzers; do
        # New inputs go to build-fuzz; the committed seeds are only read.
        mkdir -p "build-fuzz/corpus/$f" build-fuzz/artifacts
        case $f in
        # Room for all 64 cells from the start, not only once short inputs run dry.
        step_fuzzer) options="-max_len=224 -len_control=0" ;;
        number_text_fuzzer) options="-dict=fuzz/number_text_fuzzer.dict" ;;
        esac
        echo "Fuzzing $f for $seconds seconds"
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "./build-fuzz/fuzz/$f" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/artifacts/$f-" $options \
            "build-fuzz/corpus/$f" "fuzz/corpus/$f"
    done
}

usage() {
    echo "usage: $0 run|test|sanitize|bench|clang|warnings|package|windows|fuzz [seconds]" >&2
    exit 2
}

case ${1:-} in
run | test | sanitize | bench | clang | warnings | package | windows | fuzz)
    name=$1
    shift
    "command_$name" "$@"
    ;;
*) usage ;;
esac
