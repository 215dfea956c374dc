#!/usr/bin/env bash
# Makes the demo disk three times: as a folder with upper-case names
# (examples/demo-disk), as a 720K FAT12 floppy image made with the real FAT
# tools (examples/demo-disk.img) and as that image's HFE track image
# (examples/demo-disk.hfe). All are committed; run this after
# changing the demo songs. Usage: tools/make_demo_disk.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
folder=examples/demo-disk
image=examples/demo-disk.img
mkfs_fat=$(PATH="$PATH:/sbin:/usr/sbin" command -v mkfs.fat) || { echo "mkfs.fat not found: install dosfstools" >&2; exit 1; }
command -v mcopy >/dev/null || { echo "mcopy not found: install mtools" >&2; exit 1; }

cmake --build "$build" --target tembrix-make-demo-disk
rm -rf "$folder" "$image"
"$build/bin/tembrix-make-demo-disk" "$folder"
# Fixed times and volume id, so that the image only changes with its files.
touch -d '1989-04-01 12:00:00 UTC' "$folder"/*

"$mkfs_fat" -C --invariant -i 19890401 -n MC500 -F 12 "$image" 720 >/dev/null
# -m keeps the fixed times; the names stay upper case on the image.
MTOOLS_NO_VFAT=1 mcopy -m -i "$image" "$folder"/* ::
echo "Wrote $folder and $image"
mdir -i "$image" ::

# The same sectors as an HFE track image, for floppy emulators.
cmake --build "$build" --target tembrix-make-demo-hfe
"$build/bin/tembrix-make-demo-hfe" "$image" examples/demo-disk.hfe
echo "Wrote examples/demo-disk.hfe"
