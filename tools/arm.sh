#!/bin/sh
# The ground of an ARM build, for `make deb ARCH=...` and `make arm-test`: Debian's cross
# compiler and qemu-user, and the target's own Debian libraries installed beside the machine's
# through multiarch. The machine's own packages stay (apt-get only adds the target's, and keeps
# the shared ones at one version, as multiarch asks). Safe to run again: what is there stays.
# Usage: tools/arm.sh arm64|armhf [run]  (run: and register qemu-user to run its programs)
set -eu
arch=$1
here=$(cd "$(dirname "$0")/.." && pwd)
case $arch in
arm64) triplet=aarch64-linux-gnu ;;
armhf) triplet=arm-linux-gnueabihf ;;
*)
    echo "tools/arm.sh: no ARM architecture \"$arch\" (arm64 or armhf)"
    exit 1
    ;;
esac

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo "$@"
    else
        echo "The ARM build needs, as root: $*"
        exit 1
    fi
}

"$here"/tools/setup.sh crossbuild-essential-"$arch" qemu-user-static dpkg-dev file pkgconf cmake
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "Adding Debian's $arch architecture (multiarch) ..."
    # setup.sh below reads the archive's lists afresh, the new architecture's with them.
    as_root dpkg --add-architecture "$arch"
fi
# What the game, the board and the tests link, as the target's own packages.
"$here"/tools/setup.sh libsdl2-dev:"$arch" libpng-dev:"$arch" libx11-dev:"$arch" \
    libgtest-dev:"$arch" libgmock-dev:"$arch" libcpp-httplib-dev:"$arch" \
    libsqlite3-dev:"$arch" libpq5:"$arch" libstdc++6:"$arch" nlohmann-json3-dev \
    libavcodec-dev:"$arch" libavformat-dev:"$arch" libswscale-dev:"$arch" libavutil-dev:"$arch"

# libpq-dev holds pg_config, so one architecture's excludes every other's: its headers are
# unpacked from the target's own package, of the version of the libpq5 installed, into
# build-arm/deps-ARCH, with a .pc file that names them and the installed library alone.
deps=$here/build-arm/deps-$arch
version=$(dpkg-query -W -f='${Version}' libpq5:"$arch")
if [ "$(cat "$deps/libpq-version" 2>/dev/null)" != "$version" ]; then
    echo "Unpacking libpq-dev $version for $arch into $deps ..."
    rm -rf "$deps" && mkdir -p "$deps/lib" "$deps/pkgconfig"
    (cd "$deps" && apt-get download -q "libpq-dev:$arch=$version" >download.log 2>&1) ||
        { cat "$deps/download.log"; exit 1; }
    dpkg-deb -x "$deps"/libpq-dev_*.deb "$deps/root"
    ln -s "/usr/lib/$triplet/libpq.so.5" "$deps/lib/libpq.so"
    # Linked as a shared library only: the static link's private needs are left out.
    sed -e "s|^libdir=.*|libdir=$deps/lib|" -e "s|^includedir=.*|includedir=$deps/root/usr/include/postgresql|" \
        -e '/^Requires.private:/d' -e '/^Libs.private:/d' \
        "$deps/root/usr/lib/$triplet/pkgconfig/libpq.pc" >"$deps/pkgconfig/libpq.pc"
    rm -f "$deps"/libpq-dev_*.deb "$deps/download.log"
    echo "$version" >"$deps/libpq-version"
fi

# To run the tests: the kernel hands every ARM program to qemu-user, the programs that tests
# start as well as the tests themselves, as qemu-user-static's own registration does where
# systemd-binfmt or binfmt-support runs at boot.
if [ "${2:-}" = run ]; then
    qemu=$( [ "$arch" = arm64 ] && echo aarch64 || echo arm)
    if [ ! -e "/proc/sys/fs/binfmt_misc/qemu-$qemu" ]; then
        echo "Registering qemu-$qemu for $arch programs (binfmt_misc) ..."
        [ -e /proc/sys/fs/binfmt_misc/register ] ||
            as_root mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
        as_root sh -c "cat /usr/lib/binfmt.d/qemu-$qemu.conf >/proc/sys/fs/binfmt_misc/register"
    fi
fi
