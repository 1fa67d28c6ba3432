#!/usr/bin/env bash
# The server package's maintainer scripts on a root without a running systemd (a chroot, an
# image build): an administrator's enable links are gone after remove and purge, and nothing
# else of the state is left. deb-systemd-helper works on DPKG_ROOT, as dpkg gives it.
# Usage: maintainer-scripts.sh <packaging/debian/server> <pinova-server.service.in>
set -euo pipefail
scripts=$1 unit=$2
command -v deb-systemd-helper >/dev/null || { echo "needs deb-systemd-helper (init-system-helpers)"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export DPKG_ROOT=$root DPKG_MAINTSCRIPT_PACKAGE=pinova-server DPKG_MAINTSCRIPT_NAME=postrm
mkdir -p "$root/lib/systemd/system"
sed 's|@PINOVA_BIN@|/usr/bin|' "$unit" >"$root/lib/systemd/system/pinova-server.service"

deb-systemd-helper enable pinova-server.service  # what systemctl enable leaves
[ -L "$root/etc/systemd/system/multi-user.target.wants/pinova-server.service" ] || fail "enabling made no link"
sh "$scripts/postrm" remove
sh "$scripts/postrm" purge
left=$(cd "$root" && find etc var \( -type l -o -type f \) 2>/dev/null || true)
[ -z "$left" ] || fail "purge left: $left"
echo "purge removed the enable links and the helper's state"
