#!/usr/bin/env bash
# pinovarescue-driver, started as a setuid copy by an unprivileged user and through pkexec by
# root, with an environment that points it at other files and another udevadm: it changes the
# machine's hive and device rule and nothing else. It runs in a private mount namespace on a
# copy of /etc, so the machine's own files stay as they are.
# Usage: setuid-helper.sh <pinovarescue-driver>
set -euo pipefail
helper=$1
if [ "${2:-}" != --inside ]; then
  if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null || ! unshare --mount true 2>/dev/null; then
    echo "needs root and a mount namespace of its own"
    exit 77
  fi
  exec unshare --mount --propagation private "$0" "$helper" --inside
fi

fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d /tmp/driver-helper-XXXXXX)
trap 'umount "$work/suid" /etc 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

# The machine's /etc, as a copy that only this namespace sees.
cp -a /etc "$work/etc"
mount --bind "$work/etc" /etc
snapshot() { (cd /etc && find . -type f -exec sha1sum {} + | sort -k2); }
before=$(snapshot)

# What an attacker prepares: a root-only file to be replaced, a root of its own, a planted
# udevadm in PATH.
mkdir -p "$work/attacker/bin" "$work/attacker/root"
printf 'root only\n' >"$work/secret" && chmod 600 "$work/secret"
printf '#!/bin/sh\ntouch %s/planted-udevadm-ran\n' "$work" >"$work/attacker/bin/udevadm"
chmod -R a+rX "$work/attacker" && chmod 755 "$work/attacker/bin/udevadm"
hostile=(PATH="$work/attacker/bin:/usr/bin:/bin" VEXLO_MACHINE_REGISTRY="$work/secret"
         VEXLO_SYSTEM_ROOT="$work/attacker/root" VEXLO_USER_REGISTRY="$work/secret")

# A setuid-root copy on a file system that honours the bit.
mkdir "$work/suid" && mount -t tmpfs -o mode=755 none "$work/suid"
install -m 4755 -o root "$helper" "$work/suid/pinovarescue-driver"

status=0
setpriv --reuid=65534 --regid=65534 --clear-groups env -i "${hostile[@]}" "$work/suid/pinovarescue-driver" finish ||
  status=$?
[ "$status" -eq 0 ] || fail "the setuid copy ended with $status"
status=0
env -i PKEXEC_UID=65534 "${hostile[@]}" "$helper" clear || status=$?
[ "$status" -eq 0 ] || fail "the helper started as pkexec does ended with $status"

[ "$(cat "$work/secret")" = "root only" ] || fail "the root-only file was changed"
[ -z "$(ls "$work" | grep -v '^\(etc\|secret\|attacker\|suid\)$')" ] || fail "files appeared beside the root-only one: $(ls "$work")"
[ -z "$(ls -A "$work/attacker/root")" ] || fail "the attacker's root was written"
[ ! -e "$work/planted-udevadm-ran" ] || fail "the udevadm of PATH was run"

# In /etc: the hive (with its lock) changed, the device rule written by finish and removed by
# clear, nothing else.
changed=$( (diff <(echo "$before") <(snapshot) || true) | sed -n "s/^[<>] [0-9a-f]*  //p" | sort -u)
expected=$(printf '%s\n' ./vexlo/machine.reg ./vexlo/machine.reg.lock | sort)
extra=$(comm -23 <(echo "$changed") <(echo "$expected"))
[ -z "$extra" ] || fail "the helper changed other files in /etc: $extra"
grep -q 'USBID' /etc/vexlo/machine.reg || fail "the machine's hive holds no registration"
[ ! -e /etc/udev/rules.d/70-vexlo-camera.rules ] || fail "clear left the device rule"
echo "the helper changed only $(echo $changed) and ignored its environment"
