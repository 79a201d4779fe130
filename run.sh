#!/usr/bin/env bash
# Korvane Gros: one entry point for building, the demo, the tests and the benchmarks.
#   ./run.sh demo        build the program and its tools, prepare demo/ and start the program on
#                        simulated devices (a virtual screen when there is no display)
#   ./run.sh demo reset  stop the demo's database server and remove demo/
#   ./run.sh install DIR Release build, lay a program folder down in DIR and add its launcher to
#                        the applications menu
#   ./run.sh package     Release build with Debian's hardening flags, Debian package
#                        build-paquet/korvane-gros_VERSION_amd64.deb, checked (launcher, AppStream,
#                        lintian); install it with "apt install ./build-paquet/korvane-gros_*.deb"
#   ./run.sh test        build and run every test
#   ./run.sh bench NAME  Release build in build-release/, run benchmark NAME
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-mysql qt6-serialport-dev
  qt6-multimedia-dev mariadb-server mariadb-client libxlsxwriter-dev libminizip-dev
  libfreexl-dev libsodium-dev zlib1g-dev qt6-translations-l10n poppler-utils lld)
# The shop's certificates for the stations' encrypted connections are made with openssl.
PACKAGES+=(openssl)
# Sales charts (their CMake package needs the OpenGL one).
PACKAGES+=(qt6-charts-dev libqt6opengl6-dev)
# Building and checking the Debian package (the command "package" and its test).
PACKAGES_PAQUET=(dpkg-dev file fakeroot lintian desktop-file-utils appstream)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installation des paquets manquants: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

build() { # dir build-type [target...]: every target when none is named
  local dir=$1 type=$2
  shift 2
  # Configure every time (a second or two): new source files are then known before the build
  # starts, and generated moc files follow them.
  local launcher=()
  # A compiler cache, when the machine has one, makes rebuilds of other work trees cheap.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # What ccache must allow to cache objects built with a precompiled header.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >/dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}

case "${1:-}" in
  test)
    PACKAGES+=("${PACKAGES_PAQUET[@]}")
    install_packages
    build build Debug
    ctest --test-dir build --output-on-failure -j"$(nproc)"
    ;;
  demo)
    [[ ${2:-} == reset ]] && exec "$ROOT/tools/demo.sh" reset
    # Without a display the demo opens in a virtual screen.
    [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} && ${QT_QPA_PLATFORM:-} != offscreen ]] && PACKAGES+=(xvfb)
    install_packages
    # Only the program and its tools: tests and benchmarks build for "test" and "bench".
    build build Debug korvane-gros modem-sim korvane-demo-setup
    exec "$ROOT/tools/demo.sh"
    ;;
  install)
    dir=${2:?"usage: ./run.sh install DOSSIER"}
    install_packages
    build build-release Release korvane-gros korvane-demo-setup
    exec "$ROOT/tools/install.sh" "$dir"
    ;;
  package)
    PACKAGES+=("${PACKAGES_PAQUET[@]}")
    install_packages
    # Debian's own compiler and linker flags (hardening), as a package built by the Debian tools.
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B build-paquet -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
      -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
    cmake --build build-paquet -j"$(nproc)" --target korvane-gros paquet_fichiers
    rm -f build-paquet/korvane-gros_*.deb
    (cd build-paquet && cpack -G DEB >/dev/null)
    deb=$(ls build-paquet/korvane-gros_*.deb)
    # What the package installs passes the launcher and AppStream validators and lintian.
    verif=$(mktemp -d)
    trap 'rm -rf "$verif"' EXIT
    dpkg-deb -x "$deb" "$verif"
    desktop-file-validate "$verif"/usr/share/applications/*.desktop
    appstreamcli validate --no-net "$verif"/usr/share/metainfo/*.metainfo.xml
    lintian --fail-on error "$deb" || { echo "lintian: erreurs dans $deb" >&2; exit 1; }
    echo "Paquet prêt: $deb"
    echo "Installation: apt install ./$deb"
    ;;
  bench)
    name=${2:?"usage: ./run.sh bench NAME"}
    install_packages
    [[ -f bench/bench_$name.cpp ]] || { echo "benchmark inconnu: $name" >&2; ls bench | sed -n 's/^bench_\(.*\)\.cpp$/  \1/p' >&2; exit 2; }
    # Only that benchmark and the simulator it may drive.
    build build-release Release "bench_$name" modem-sim
    exe=build-release/bench/bench_$name
    [[ -x $exe ]] || { echo "benchmark inconnu: $name" >&2; ls build-release/bench 2>/dev/null | sed -n 's/^bench_/  /p' >&2; exit 2; }
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$exe" "${@:3}"
    ;;
  *)
    echo "usage: ./run.sh demo [reset] | install DOSSIER | package | test | bench NAME" >&2
    exit 2
    ;;
esac
