#!/bin/sh
# The Windows edition's ground, for `make windows`: the cross compiler, NSIS and Wine from
# Debian, and SDL 2 and GoogleTest cross-compiled from Debian's own sources into
# build-windows/deps once (a build folder that has them keeps them).
# Usage: tools/windows.sh JOBS
set -eu
jobs=${1:-2}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/build-windows
deps=$out/deps
toolchain=$here/tools/windows/toolchain.cmake
"$here"/tools/setup.sh g++-mingw-w64-x86-64 nsis wine wine64 xvfb xdotool dpkg-dev zip cmake

# Debian's source lines, beside its binary ones, for `apt-get source`: the same archive and
# suites, so the source is that of the SDL 2 that libsdl2-dev has.
has_sources() {
    grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
add_sources() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "apt-get source needs Debian's deb-src lines: add them to /etc/apt/sources.list.d/ as root."
        exit 1
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >/etc/apt/sources.list.d/quibbo-debian-src.sources
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/quibbo-debian-src.list
    fi
    apt-get update -qq
}

# Fetches Debian's source of the library a binary package holds, in the version installed, and
# cross-compiles and installs it into $deps. Usage: from_source NAME PACKAGE CMAKE_ARGUMENT...
from_source() {
    name=$1 package=$2
    shift 2
    has_sources || add_sources
    "$here"/tools/setup.sh "$package"
    # The machine's own architecture's copy: with the ARM builds' copies beside it, the bare
    # name would answer once for each.
    installed=$package:$(dpkg --print-architecture)
    source_name=$(dpkg-query -W -f='${source:Package}' "$installed")
    source_version=$(dpkg-query -W -f='${source:Version}' "$installed")
    log=$out/src/$name.log
    mkdir -p "$out/src"
    : >"$log"
    rm -rf "$out/src/$name" "$out/src/$name-build" && mkdir "$out/src/$name"
    # The installed version's source; where the archive no longer has that one (a security
    # update has moved on), the newest of the others that it has, as an upgrade would bring.
    versions="$source_version $(apt-cache showsrc "$source_name" | sed -n 's/^Version: //p' |
        sort -r -V | grep -vxF "$source_version" || true)"
    fetched=""
    for version in $versions; do
        if (cd "$out/src/$name" && apt-get source -qq "$source_name=$version") >>"$log" 2>&1; then
            fetched=$version
            break
        fi
    done
    [ -n "$fetched" ] || { cat "$log"; exit 1; }
    echo "Building $name $fetched for Windows from Debian's source ..."
    source=$(find "$out/src/$name" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    { cmake -S "$source" -B "$out/src/$name-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" "$@" &&
        if [ "$name" = zlib ]; then
            # Debian's zlib source leaves out the DLL's resources: the static library alone.
            cmake --build "$out/src/$name-build" -j "$jobs" --target zlibstatic &&
                mkdir -p "$deps/lib" "$deps/include" &&
                cp "$out/src/$name-build/libzlibstatic.a" "$deps/lib/libz.a" &&
                cp "$source/zlib.h" "$out/src/$name-build/zconf.h" "$deps/include/"
        else
            cmake --build "$out/src/$name-build" -j "$jobs" &&
                cmake --install "$out/src/$name-build"
        fi; } >>"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
    rm -rf "$out/src/$name" "$out/src/$name-build"
}

# SDL 2 as a DLL beside the program, as SDL asks of its Windows builds (its licence lets a
# player put a newer one in its place), without its tests.
[ -f "$deps/bin/SDL2.dll" ] ||
    from_source sdl2 libsdl2-dev -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
        -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc
# zlib and libpng, static, for the headless runner's PNG pictures.
[ -f "$deps/lib/libz.a" ] || from_source zlib zlib1g-dev
[ -f "$deps/lib/libpng16.a" ] ||
    from_source libpng libpng-dev -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$deps" -DZLIB_LIBRARY="$deps/lib/libz.a" -DZLIB_INCLUDE_DIR="$deps/include"

if [ ! -f "$deps/lib/libgtest.a" ]; then
    "$here"/tools/setup.sh googletest
    echo "Building GoogleTest for Windows ..."
    cmake -S /usr/src/googletest -B "$out/src/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
        >"$out/src/gtest-build.log" 2>&1 &&
        cmake --build "$out/src/gtest-build" -j "$jobs" >>"$out/src/gtest-build.log" 2>&1 &&
        cmake --install "$out/src/gtest-build" >>"$out/src/gtest-build.log" 2>&1 ||
        { tail -n 40 "$out/src/gtest-build.log"; exit 1; }
fi
