#!/usr/bin/env bash
# Installs the build into a prefix of its own, moves that prefix elsewhere (so that nothing
# can lean on the build tree or on the configured prefix), checks the layout, and runs the
# installed programs: an unattended Tranzo download from a demo card and the headless server.
set -euo pipefail
build=$1
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
prefix=$work/prefix

# The program folder holds the programs and the viewer; bin/ links to the ones people start.
for program in tranzo pview pinftpd pinova-reg pinova-card; do
  [ -x "$prefix/lib/pinova/$program" ] || fail "lib/pinova/$program is missing"
  if readelf -d "$prefix/lib/pinova/$program" | grep -E 'RPATH|RUNPATH' | grep -qF "$build"; then
    fail "$program still looks for libraries in the build tree"
  fi
done
for program in tranzo pinftpd pinova-reg pinova-card; do
  [ "$(readlink "$prefix/bin/$program")" = "../lib/pinova/$program" ] || fail "bin/$program is not a relative link"
done
[ ! -e "$prefix/bin/pview" ] || fail "pview is a helper of Tranzo, not a command"
for file in share/applications/vexlo-tranzo.desktop share/applications/vexlo-pinova-server.desktop \
            etc/xdg/autostart/vexlo-tranzo-autostart.desktop \
            share/icons/hicolor/scalable/apps/vexlo-tranzo.svg share/icons/hicolor/48x48/apps/vexlo-tranzo.png \
            share/icons/hicolor/256x256/apps/vexlo-pinova-server.png \
            lib/systemd/system/pinova-server.service lib/systemd/user/pinova-server.service \
            lib/sysusers.d/pinova-server.conf share/bash-completion/completions/tranzo; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done
for page in tranzo pview pinftpd pinova-reg pinova-card; do
  grep -q '^\.TH' <<<"$(gzip -dc "$prefix/share/man/man1/$page.1.gz")" || fail "the manual page of $page is missing"
done
# The programs that are built in other folders come along as soon as the build has them.
for program in pinovasetting pinovarescue; do
  [ -x "$build/bin/$program" ] || continue
  [ "$(readlink "$prefix/bin/$program")" = "../lib/pinova/$program" ] || fail "bin/$program is not installed"
  [ -s "$prefix/share/applications/vexlo-$program.desktop" ] || fail "the desktop entry of $program is missing"
  [ -s "$prefix/share/man/man1/$program.1.gz" ] || fail "the manual page of $program is missing"
done
if [ -e "$build/bin/pinovarescue-driver" ]; then
  [ -x "$prefix/lib/pinova/pinovarescue-driver" ] || fail "the wizard's helper is missing"
  ls "$prefix"/lib/udev/rules.d/*.rules >/dev/null 2>&1 || fail "the camera's device rule is missing"
fi
if [ -d "$build/bin/Skins" ]; then
  [ -d "$prefix/lib/pinova/Skins" ] || fail "Skins/ is not in the program folder"
fi
# A PNG's width is the big-endian word at byte 16.
[ "$(od -An -tx1 -j16 -N4 "$prefix/share/icons/hicolor/48x48/apps/vexlo-tranzo.png" | tr -d ' \n')" = 00000030 ] ||
  fail "the 48 pixel icon is not 48 pixels wide"

# Tranzo, started through bin/, finds its program folder and downloads from a demo card.
"$prefix/bin/tranzo" --version | grep -q '^tranzo [0-9]' || fail "tranzo --version"
"$prefix/lib/pinova/pview" --version | grep -q '^pview [0-9]' || fail "pview --version"
"$prefix/bin/pinova-card" make "$work/card" --images 3 --movies 1 >/dev/null
status=0
VEXLO_CAMERA=$work/card "$prefix/bin/tranzo" -s -d "$work/pictures" || status=$?
[ "$status" -eq 0 ] || fail "tranzo -s ended with $status"
saved=$(find "$work/pictures" -type f | wc -l)
[ "$saved" -ge 4 ] || fail "tranzo -s saved $saved files"
echo "installed tranzo -s saved $saved files"

# The headless server answers a camera, logs to standard error, and stops on SIGTERM.
"$prefix/bin/pinova-reg" set 'HKCU\Software\VEXLO\Pinftpd\Configuration' ROOTPATH --string "$work/uploads"
"$prefix/bin/pinftpd" --headless --log-stderr --port 0 >"$work/out" 2>"$work/err" &
server=$!
for _ in $(seq 100); do grep -q 'listening on port' "$work/out" && break; sleep 0.1; done
port=$(sed -n 's/^pinftpd: listening on port \([0-9]*\)$/\1/p' "$work/out")
[ -n "$port" ] || fail "pinftpd did not listen: $(cat "$work/err")"
exec 3<>"/dev/tcp/127.0.0.1/$port"
read -r -t 10 greeting <&3 || fail "no greeting"
[[ $greeting == "220 DSC ftpd 1.0 FTP Server ready."* ]] || fail "greeting: $greeting"
printf 'QUIT\r\n' >&3
read -r -t 10 _ <&3 && read -r -t 10 goodbye <&3 || fail "no reply to QUIT"
[[ $goodbye == "221 Good-bye."* ]] || fail "reply to QUIT: $goodbye"
exec 3<&-
kill -TERM "$server"
status=0; wait "$server" || status=$?
server=
[ "$status" -eq 0 ] || fail "pinftpd ended with $status after SIGTERM"
for line in 'START' 'Accepted client connection.' 'QUIT' '221 Good-bye.'; do
  grep -qF -- "$line" "$work/err" || fail "the server's standard error lacks '$line': $(cat "$work/err")"
done
[ -d "$work/uploads" ] || fail "the root folder was not created"
echo "installed pinftpd --headless served port $port and stopped on SIGTERM"
