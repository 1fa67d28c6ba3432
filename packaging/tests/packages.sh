#!/usr/bin/env bash
# Checks the Debian packages in a folder without installing them: lintian finds no error or
# warning, the dependencies they name, the metainfo, and the programs run from the packages
# unpacked into a temporary folder.
set -euo pipefail
folder=$1
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

depends() { dpkg-deb --field "$1" Depends; }
recommends() { dpkg-deb --field "$1" Recommends; }
for package in pinova-common pinova-server pinova-import pinova; do
  deb=$(ls "$folder"/${package}_*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || fail "no package $package in $folder"
  echo "== $(basename "$deb")"
  dpkg-deb --info "$deb" | grep -E '^ (Package|Depends|Recommends):'
  dpkg-deb -x "$deb" "$work/root"
  eval "deb_${package//-/_}=\$deb"
done
# lintian's informational tags are not errors; the spelling it doubts is the programs' own text.
lintian --fail-on error,warning "$folder"/pinova*.deb ||
  fail "lintian found errors or warnings"
echo "lintian: no errors or warnings"

for wanted in xdg-utils libsodium23 qt6-qpa-plugins pinova-common pinova-import; do
  depends "$deb_pinova" | grep -q "$wanted" || fail "pinova does not need $wanted"
done
for wanted in 'pinova-server' 'fonts-noto-cjk | fonts-ipafont-gothic' 'pkexec'; do
  recommends "$deb_pinova" | grep -qF "$wanted" || fail "pinova does not recommend $wanted"
  ! depends "$deb_pinova" | grep -qF "${wanted%% *}" || fail "pinova needs $wanted, which it should only recommend"
done
for package in pinova-server pinova-import; do
  deb=deb_${package//-/_}
  ! depends "${!deb}" | grep -qi 'qt6' || fail "$package names the toolkit, which only the windows need"
done
for file in tranzo pinova-gphoto2.so pinova-exiv2.so; do
  grep -qF "./usr/lib/pinova/$file" <<<"$(dpkg-deb --contents "$deb_pinova_import")" || fail "pinova-import lacks $file"
done
depends "$deb_pinova_import" | grep -q 'libexiv2' || fail "pinova-import does not need exiv2, which its plugin links"
grep -qF './usr/lib/pinova/tranzo-window' <<<"$(dpkg-deb --contents "$deb_pinova")" || fail "pinova lacks Tranzo's window"
grep -qF '/pinftpd-window' <<<"$(dpkg-deb --contents "$deb_pinova")" || fail "pinova lacks Pinova Server's window"
depends "$deb_pinova_server" | grep -q 'pinova-common' || fail "pinova-server does not need pinova-common"
grep -qF './usr/lib/systemd/system/pinova-server.service' <<<"$(dpkg-deb --contents "$deb_pinova_server")" ||
  fail "pinova-server lacks its service"
grep -qF './etc/xdg/autostart/vexlo-tranzo-autostart.desktop' <<<"$(dpkg-deb --contents "$deb_pinova")" ||
  fail "pinova lacks Tranzo's autostart entry"
grep -q '^ExecStart=/usr/bin/pinftpd --headless --log-stderr$' "$work/root/usr/lib/systemd/system/pinova-server.service" ||
  fail "the service does not start the installed pinftpd"
grep -q '^ExecStart=/usr/lib/pinova/pinova-import %i$' "$work/root/usr/lib/systemd/system/pinova-import@.service" ||
  fail "the importer's unit does not start the installed importer"
appstreamcli validate --no-net --pedantic "$work"/root/usr/share/metainfo/*.metainfo.xml ||
  fail "the metainfo is not valid"
[ "$(ls "$work"/root/usr/share/metainfo/*.metainfo.xml | wc -l)" -eq 4 ] || fail "not every desktop program has its metainfo"

# The unpacked programs, with a home of their own.
root=$work/root
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
export XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp VEXLO_USER_REGISTRY=$work/home/user.reg
export VEXLO_MACHINE_REGISTRY=$work/machine.reg
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$root/usr/bin/pinova-card" make "$work/card" >/dev/null
status=0
VEXLO_CAMERA=$work/card "$root/usr/bin/tranzo" -s -d "$work/pictures" || status=$?
[ "$status" -eq 0 ] || fail "the packaged tranzo -s ended with $status"
echo "packaged tranzo -s saved $(find "$work/pictures" -type f | wc -l) files"
# A machine without a desktop: pinova-import and pinova-common alone download, and tranzo
# without -s says that the window is another package's.
dpkg-deb -x "$deb_pinova_import" "$work/headless" && dpkg-deb -x "$deb_pinova_common" "$work/headless"
status=0
VEXLO_CAMERA=$work/card "$work/headless/usr/bin/tranzo" -sd -d "$work/headless-pictures" || status=$?
[ "$status" -eq 0 ] && [ -n "$(ls "$work/headless-pictures")" ] || fail "tranzo of pinova-import alone ended with $status"
status=0
"$work/headless/usr/bin/tranzo" 2>"$work/no-window" || status=$?
[ "$status" -eq 1 ] && grep -qF 'tranzo-window' "$work/no-window" || fail "tranzo without its window: $status, $(cat "$work/no-window")"
echo "pinova-import alone downloads; without pinova, tranzo says: $(cat "$work/no-window")"
"$root/usr/lib/pinova/pview" --version
"$root/usr/bin/pinova-reg" set 'HKCU\Software\VEXLO\Pinftpd\Configuration' ROOTPATH --string "$work/uploads"
"$root/usr/bin/pinftpd" --headless --log-stderr --port 0 >"$work/out" 2>"$work/err" &
server=$!
for _ in $(seq 100); do grep -q 'listening on port' "$work/out" && break; sleep 0.1; done
grep -q 'listening on port' "$work/out" || fail "the packaged pinftpd did not listen: $(cat "$work/err")"
kill -TERM "$server"
status=0; wait "$server" || status=$?
server=
[ "$status" -eq 0 ] || fail "the packaged pinftpd ended with $status"
echo "packaged pinftpd: $(cat "$work/out")"
echo "packages checked"
