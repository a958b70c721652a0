#!/bin/sh
# Builds OUT/quibbo-board_VERSION_ARCH.deb from the board component of a configured and built
# tree: the server in /usr/bin, the release's data files, the systemd unit that runs it as its
# own user, /etc/default/quibbo-board and the manual page.
# Usage: [DEB_HOST_ARCH=ARCH] packaging/board/deb.sh TREE OUT
set -eu
tree=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d /tmp/quibbo-board-deb-XXXXXX)
trap 'rm -rf "$stage"' EXIT
root=$stage/root
DESTDIR=$root cmake --install "$tree" --component board --prefix /usr >/dev/null
# The build's own strip, which a cross build's toolchain names.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$tree/CMakeCache.txt")
"${strip:-strip}" --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/quibbo-board"
gzip -9n "$root/usr/share/man/man1/quibbo-board.1"
install -D -m 644 "$here/default" "$root/etc/default/quibbo-board"
# The source's changelog, which Debian wants in every binary package of it.
install -D -m 644 "$tree/packaging/changelog.gz" "$root/usr/share/doc/quibbo-board/changelog.gz"
mkdir -p "$root/DEBIAN"
for script in postinst prerm postrm; do
    install -m 755 "$here/$script" "$root/DEBIAN/$script"
done
echo /etc/default/quibbo-board >"$root/DEBIAN/conffiles"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
maintainer=$(sed -n 's/^QUIBBO_MAINTAINER:STRING=//p' "$tree/CMakeCache.txt")
# The machine's architecture, or the one a cross build names (make deb ARCH=arm64); there
# dpkg-shlibdeps reads the libraries that multiarch installed for it.
arch=${DEB_HOST_ARCH:-$(dpkg --print-architecture)}
# The libraries' packages, as dpkg-shlibdeps reads them from the program.
mkdir -p "$stage/debian"
printf 'Source: quibbo\n\nPackage: quibbo-board\nArchitecture: any\n' >"$stage/debian/control"
libs=$(cd "$stage" && dpkg-shlibdeps -O root/usr/bin/quibbo-board 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$libs" ] || { echo "dpkg-shlibdeps found no libraries' packages for $arch"; exit 1; }
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: quibbo-board
Version: $version
Architecture: $arch
Maintainer: ${maintainer:-The QUIBBO developers <quibbo@quibbo.invalid>}
Installed-Size: $size
Depends: $libs, adduser
Suggests: postgresql
Section: net
Priority: optional
Description: board of best runs for QUIBBO, each run played through before it is kept
 A small HTTP server for a community of QUIBBO players. A run is sent as the
 recording QUIBBO makes of it; the server plays the recording through itself,
 with the release's data files, and puts the score that playback produced on
 the board, so a made-up score cannot get there.
 .
 It keeps the board in SQLite by default, or in PostgreSQL for several servers
 sharing one board, and runs as a systemd service under a user of its own.
CONTROL
rm -f "$out"/quibbo-board_*_"$arch".deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/quibbo-board_${version}_${arch}.deb" >/dev/null
echo "$out/quibbo-board_${version}_${arch}.deb"
