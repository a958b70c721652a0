#!/bin/sh
# An ARM edition's tests under qemu-user, for `make arm-test` once `make deb ARCH=ARCH` has
# built build-arm/ARCH with its tests: the tree's own tests, each test program and every program
# they start run by qemu-user (ctest through the toolchain's emulator, the rest through the
# kernel's binfmt_misc, which tools/arm.sh registers), then the packages' checks.
#
# Left out: the web edition's tests, whose site is emscripten's WebAssembly, the same on every
# machine and tested by `make test`; and on armhf the desktop smoke test under Xvfb, which
# arm64 plays for both (the two share every line of the desktop's code, and it is a minute of
# waiting on the window). And one test that times a frame's start to microseconds (the game's
# call must come within 4 us of it), which qemu's translation does not keep; `make test` runs it.
#
# Usage: tests/arm/run.sh arm64|armhf [BUILD_DIR [JOBS]]
set -eu
arch=$1
build=${2:-build}
jobs=${3:-2}
cd "$(dirname "$0")/../.."
[ -f "build-arm/$arch/CTestTestfile.cmake" ] ||
    { echo "FAIL: build-arm/$arch has no tests (make deb ARCH=$arch DEB_TESTS=ON)"; exit 1; }
tools/arm.sh "$arch" run
# The browser tests are the ctest names Web... of one word; WebKeysTest.* and the like stay.
skip='Web[A-Za-z]*|SdlVideo\.EveryFramesDrawingIsPresentedAtTheStartOfItsWait'
[ "$arch" = arm64 ] || skip="$skip|DesktopSmoke"
echo "The $arch tests under qemu-user ..."
(cd "build-arm/$arch" && ctest --output-on-failure -j "$jobs" -E "^($skip)\$")
tests/package/check.sh "$build" "$arch"
