#!/usr/bin/env bash
# `make uninstall`, pointed at the manifest of the install into PREFIX,
# removes every file that install put there and nothing else, and the
# folders it made once they are empty.
# Usage: check_uninstall.sh SOURCE_DIR PREFIX
set -uo pipefail
source=$1 prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$prefix.manifest" "$work/install_manifest.txt" || exit 1
cp "$prefix.folders" "$work/install_folders.txt" || exit 1
grep -qx "$prefix/bin/tembrix" "$work/install_manifest.txt" || { echo "the manifest lacks bin/tembrix"; exit 1; }
touch "$prefix/not-ours"
mkdir -p "$prefix/share/theirs"
touch "$prefix/share/theirs/file"

make -s -C "$source" uninstall BUILD="$work" || exit 1
status=0
while read -r file; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    echo "still there: $file"
    status=1
  fi
done <"$work/install_manifest.txt"
left=$(find "$prefix" \( -type f -o -type l \) ! -name not-ours ! -path "$prefix/share/theirs/*")
[ -z "$left" ] || { echo "left behind: $left"; status=1; }
[ -f "$prefix/not-ours" ] || { echo "removed a file it did not install"; status=1; }
[ -f "$prefix/share/theirs/file" ] || { echo "removed a folder holding another's file"; status=1; }
# The install made every folder in the prefix: only those that hold another's file are left.
folders=$(cd "$prefix" && find . -mindepth 1 -type d | sort | tr '\n' ' ')
[ "$folders" = "./share ./share/theirs " ] || { echo "folders left behind: $folders"; status=1; }

# Once more: nothing left to remove is no failure. No manifest is one.
make -s -C "$source" uninstall BUILD="$work" >/dev/null || { echo "a second uninstall failed"; status=1; }
if make -s -C "$source" uninstall BUILD="$work/none" >/dev/null 2>&1; then
  echo "an uninstall without a manifest succeeded"
  status=1
fi
exit $status
