#!/usr/bin/env bash
# Installs the build into a prefix other than the configured one, checks the layout, the
# hardening of every program and the files that name programs by their path (service units,
# desktop entries, the polkit action), and runs the installed programs: an unattended Tranzo
# download from a demo card, the importer's unit command on a card, and the headless server.
set -euo pipefail
build=$1
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The program folder holds the programs and the viewer; bin/ links to the ones people start.
[ -x "$prefix/lib/pinova/pinova-import" ] || fail "the importer is missing"
for program in tranzo tranzo-window pview pinftpd pinova-reg pinova-card; do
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
            lib/sysusers.d/pinova-server.conf share/bash-completion/completions/tranzo \
            lib/systemd/system/pinova-import@.service lib/udev/rules.d/71-pinova-import.rules etc/pinova/import.conf \
            share/metainfo/org.vexlo.tranzo.metainfo.xml; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done
# The plugins that programs load when a camera or a picture needs them.
for plugin in pinova-gphoto2.so pinova-exiv2.so; do
  [ -f "$prefix/lib/pinova/$plugin" ] || fail "the plugin $plugin is missing"
done
for page in tranzo pinftpd pinova-reg pinova-card; do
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
  ls "$prefix"/lib/udev/rules.d/70-*.rules >/dev/null 2>&1 || fail "the camera's device rule is missing"
  action=$prefix/share/polkit-1/actions/org.vexlo.pinova.driver.policy
  if [ -f /usr/share/polkit-1/policyconfig-1.dtd ] && command -v xmllint >/dev/null; then
    xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$action" || fail "the polkit action is not valid"
  fi
  helper=$(sed -n 's|.*"org.freedesktop.policykit.exec.path">\(.*\)</annotate>.*|\1|p' "$action")
  [ "$helper" = "$prefix/lib/pinova/pinovarescue-driver" ] || fail "the polkit action names $helper"
fi

# Every program is hardened: relocations read-only and resolved at start, position
# independent, and fortified calls where it makes calls that have fortified forms.
# memcpy, memmove and memset do not count: the C++ library's inline code calls them below the
# fortified forms, so a small plugin whose only such calls are those has none to fortify.
fortifiable='^(strcpy|strncpy|strcat|strncat|sprintf|snprintf|vsnprintf|printf|fprintf|read|realpath|getcwd|readlink|fgets|poll|ppoll)$'
for program in "$prefix"/lib/pinova/*; do
  [ -f "$program" ] && head -c4 "$program" | grep -q 'ELF' || continue
  name=${program#"$prefix/"}
  readelf -lW "$program" | grep -q 'GNU_RELRO' || fail "$name has no RELRO"
  readelf -dW "$program" | grep -qE 'BIND_NOW|FLAGS_1.*NOW' || fail "$name is not linked with -z now"
  readelf -hW "$program" | grep -qE 'Type:.*DYN' || fail "$name is not position independent"
  imported=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}')
  if grep -qE "$fortifiable" <<<"$imported"; then
    grep -qE '^__.*_chk$' <<<"$imported" || fail "$name makes no fortified call"
  fi
done
echo "every program in lib/pinova is hardened"

# Files that name a program name an installed one, below this prefix.
installed_program() {
  case $1 in
  /*) [ -x "$1" ] && [ "${1#"$prefix/"}" != "$1" ] ;;
  *) [ -x "$prefix/bin/$1" ] ;;
  esac
}
for unit in "$prefix"/lib/systemd/system/*.service "$prefix"/lib/systemd/user/*.service; do
  command=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
  installed_program "$command" || fail "${unit#"$prefix/"} starts $command, which is not installed here"
done
for entry in "$prefix"/share/applications/*.desktop "$prefix"/etc/xdg/autostart/*.desktop; do
  desktop-file-validate "$entry" || fail "${entry#"$prefix/"} is not valid"
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  installed_program "$command" || fail "${entry#"$prefix/"} starts $command, which is not installed here"
done
if command -v systemd-analyze >/dev/null; then
  mkdir -p "$work/run" && chmod 700 "$work/run"
  system=$prefix/lib/systemd/system
  cp "$system/pinova-import@.service" "$work/pinova-import@sdb1.service"
  systemd-analyze verify --man=no "$system/pinova-server.service" "$work/pinova-import@sdb1.service"
  XDG_RUNTIME_DIR=$work/run systemd-analyze --user verify --man=no "$prefix/lib/systemd/user/pinova-server.service"
  # The system service keeps its promises: an unprivileged user with only the port capability.
  exposure=$(systemd-analyze security --offline=yes "$system/pinova-server.service" 2>&1 | tail -1)
  echo "$exposure"
  grep -qE 'exposure level .*: [0-2]\.[0-9] ' <<<"$exposure" || fail "the system service is exposed more than expected"
  echo "the installed service units verify"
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
# The unattended download needs neither the toolkit nor, from a card folder, libgphoto2; and
# exiv2 only for the pictures that keep their dates in its containers (HEIC, CR3 on this card).
! readelf -dW "$prefix/lib/pinova/tranzo" | grep -E 'NEEDED.*(Qt|gphoto2|X11|EGL|exiv2)' ||
  fail "tranzo links the toolkit, libgphoto2 or exiv2"
"$prefix/bin/pinova-card" make "$work/jpeg-card" --images 3 --movies 1 --modern 0 >/dev/null
# The libraries a download from the card $1 initialises, without the sanitizers' own runtimes,
# which only the test build has.
initialised() {
  VEXLO_CAMERA=$1 LD_DEBUG=files "$prefix/bin/tranzo" -sd -d "$work/pictures" 2>&1 >/dev/null |
    grep 'calling init:' | grep -vE '/lib(asan|ubsan)\.so' || true
}
libraries=$(initialised "$work/jpeg-card" | wc -l)
if readelf -dW "$prefix/lib/pinova/tranzo" | grep -q 'NEEDED.*libasan'; then
  echo "installed tranzo -s from a card folder loaded $libraries libraries (a sanitizer build: not checked)"
else
  [ "$libraries" -le 5 ] || fail "tranzo -s from a card folder loaded $libraries libraries"
  echo "installed tranzo -s from a card folder of JPEGs, sounds and movies loaded $libraries libraries"
fi
! initialised "$work/jpeg-card" | grep -q exiv2 || fail "tranzo -s loaded exiv2 for a card that needs none"
initialised "$work/card" | grep -qF "$prefix/lib/pinova/pinova-exiv2.so" ||
  fail "tranzo -s did not load the exiv2 plugin for the dates of HEIC and CR3 pictures"

# The importer's unit command, as systemd would start it for a card that is mounted already,
# downloads the card into the library of its settings, and says so on standard error.
"$prefix/bin/pinova-card" make "$work/import-card" --images 2 >/dev/null
printf '# the importer, on a card like the one above\nUSER=%s\nLIBRARY=%s\nAGAIN=yes\n' "$(id -un)" "$work/library" >"$work/import.conf"
command=$(sed -n 's/^ExecStart=//p' "$prefix/lib/systemd/system/pinova-import@.service")
status=0
PINOVA_IMPORT_CONF=$work/import.conf PINOVA_IMPORT_LOCK=$work/import.lock ${command//%i/$work/import-card} 2>"$work/import.err" ||
  status=$?
[ "$status" -eq 0 ] || fail "the importer ended with $status: $(cat "$work/import.err")"
on_card=$(find "$work/import-card/DCIM" -type f | wc -l)
imported=$(find "$work/library" -type f | wc -l)
[ "$imported" -ge "$on_card" ] || fail "the importer saved $imported files from a card with $on_card"
grep -qF "downloaded into $work/library" "$work/import.err" || fail "the importer did not say what it did"
# Without a user and a library it leaves the card alone.
printf 'AGAIN=no\n' >"$work/import.conf"
PINOVA_IMPORT_CONF=$work/import.conf ${command//%i/$work/import-card} 2>"$work/import.err" || fail "an importer without settings failed"
grep -qF 'not imported' "$work/import.err" || fail "the importer without settings did not say why it did nothing"
echo "the importer's unit command downloaded a card"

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
