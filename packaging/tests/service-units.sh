#!/usr/bin/env bash
# Verifies the service units as systemd reads them, with the program path of this build.
set -euo pipefail
analyze=$1 sources=$2 programs=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/system" "$work/user" "$work/run"
chmod 700 "$work/run"
sed "s|@PINOVA_BIN@|$programs|" "$sources/pinova-server.service.in" > "$work/system/pinova-server.service"
sed "s|@PINOVA_BIN@|$programs|" "$sources/pinova-server-user.service.in" > "$work/user/pinova-server.service"
"$analyze" verify --man=no "$work/system/pinova-server.service"
XDG_RUNTIME_DIR=$work/run "$analyze" --user verify --man=no "$work/user/pinova-server.service"
# The system service keeps its promises: an unprivileged user with only the port capability.
exposure=$("$analyze" security --offline=yes "$work/system/pinova-server.service" 2>&1 | tail -1)
echo "$exposure"
grep -qE 'exposure level .*: [0-2]\.[0-9] ' <<<"$exposure" || { echo "the system service is exposed more than expected"; exit 1; }
echo "service units verified"
