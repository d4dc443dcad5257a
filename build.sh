#!/bin/sh
# Builds and runs Marovine on Debian 12, installing what the build needs first.
#   ./build.sh run       build and start the simulator
#   ./build.sh test      build and run every test (ctest, offscreen)
#   ./build.sh sanitize  the same tests under AddressSanitizer and UBSan
#   ./build.sh bench     build and run the benchmarks
set -eu
cd "$(dirname "$0")"

PACKAGES="cmake g++ make qt6-base-dev qt6-base-dev-tools libgtest-dev libgmock-dev \
libbenchmark-dev fonts-noto-cjk"
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
    missing=""
    for p in $PACKAGES; do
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

install_missing
case "${1:-}" in
run)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec ./build/marovine
    ;;
test)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS"
    ;;
sanitize)
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DMAROVINE_SANITIZE=ON -DMAROVINE_BENCH=OFF
    cd build-asan
    QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions="$(pwd)/../.ci/lsan.supp" \
        ctest --output-on-failure -j "$JOBS"
    ;;
bench)
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ./build/bench/marovine_bench
    exec ./build/bench/redraw_bench
    ;;
*)
    echo "usage: $0 run|test|sanitize|bench" >&2
    exit 2
    ;;
esac
