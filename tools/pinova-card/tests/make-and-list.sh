#!/usr/bin/env bash
# Makes a card and checks that the camera offers every kind of object the tool promises.
set -euo pipefail
tool=$1
card=$(mktemp -d)
trap 'rm -rf "$card"' EXIT

"$tool" make "$card/card" --images 3 --undated 1 --sounds 1 --with-sound 1 --movies 1 --modern 1 \
  --camera-id CAM-TEST --card-id CARD-TEST >/dev/null
listing=$("$tool" list "$card/card")
echo "$listing"

offered=$(echo "$listing" | tail -n +2 | wc -l)
[ "$offered" -eq 14 ] || { echo "expected 14 files, got $offered"; exit 1; }
for kind in 1 2 3 4 6 7; do
  echo "$listing" | awk -v k="$kind" 'NR > 1 && $3 == k { found = 1 } END { exit !found }' ||
    { echo "no file of kind $kind"; exit 1; }
done
grep -q 'CAM-TEST' "$card/card/camera.ini"
head -c 2 "$card/card/DCIM/100VEXLO/VIMG0001.JPG" | od -An -tx1 | grep -q 'ff d8'
# The files of today's cameras, told by their contents: their dates come from inside them.
# The MOV holds none and takes the file's time.
touch -d '2001-01-01 00:00' "$card/card/DCIM/100VEXLO/"{IMG,VID}_*
inner=$("$tool" list "$card/card" | awk '$2 ~ /^(IMG|VID)_/ && $5 == "2024-06-01" { n++ } END { print n }')
[ "$inner" -eq 6 ] || { echo "expected 6 inner dates (the XMP its DNG's), got $inner"; "$tool" list "$card/card"; exit 1; }
"$tool" list "$card/card" | grep -q 'VID_0012.MOV .* 2001-01-01'
! "$tool" make 2>/dev/null  # a missing folder is refused
# A folder without DCIM is no camera: an error, not an empty table.
mkdir "$card/empty"
if "$tool" list "$card/empty" >"$card/out" 2>"$card/err"; then echo "list of a folder without DCIM succeeded"; exit 1; fi
[ ! -s "$card/out" ] || { echo "list of a folder without DCIM printed: $(cat "$card/out")"; exit 1; }
grep -q 'DCIM' "$card/err"
"$tool" --version | grep -q '^pinova-card [0-9]' 
# Outside a login session (no XDG_RUNTIME_DIR) the tool says nothing on standard error.
notices=$(env -u XDG_RUNTIME_DIR "$tool" make "$card/quiet" 2>&1 >/dev/null)
[ -z "$notices" ] || { echo "unexpected messages: $notices"; exit 1; }
