#!/bin/sh
# Installs the Debian packages a build needs, when any is missing: through apt-get as root or
# with sudo, otherwise by printing the line to run. Usage: tools/setup.sh PACKAGE...
set -eu
# A bare name is the machine's own architecture's package or an architecture-independent one:
# once a foreign architecture's copy is installed too (the ARM builds), dpkg-query lists every
# copy for the bare name, or calls it ambiguous; NAME:ARCH is that architecture's.
native=$(dpkg --print-architecture)
installed() {
    case $1 in
    *:*) wanted="install ok installed ${1##*:}" ;;
    *) wanted="install ok installed ($native|all)" ;;
    esac
    for name in "$1" "$1:$native"; do
        dpkg-query -W -f='${Status} ${Architecture}\n' "$name" 2>/dev/null | grep -Eqx "$wanted" && return 0
    done
    return 1
}
missing=""
for package in "$@"; do
    installed "$package" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "QUIBBO needs these Debian packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
    echo "Install them with:"
    echo "    sudo apt-get install$missing"
    exit 1
fi
