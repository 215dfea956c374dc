#!/usr/bin/env bash
# tembrix.exe under Wine against the Linux build: the same files, byte for
# byte, and the same exit status, on the example disks in each form, on a
# generated full disk and its gzip and zip, under non-ASCII names; a second
# run changes nothing; play and render say this build has no sound.
# Usage: check_windows_build.sh TEMBRIX_EXE LINUX_TEMBRIX WRITE_TEST_DISK WINE WINEPREFIX
set -uo pipefail
exe=$1 linux=$2 write_test_disk=$3 wine=$4
export WINEPREFIX=$5 WINEDEBUG=-all
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows() { "$wine" "$exe" "$@"; }

status=0
fail() { echo "$*"; status=1; }

# Both programs run COMMAND... with OUT standing for their own folder; the
# folders and the exit statuses must be the same.
same() {  # LABEL COMMAND... (OUT in the arguments is replaced)
  local label=$1; shift
  local args_l=() args_w=() a
  for a in "$@"; do args_l+=("${a//OUT/$work/l-$label}"); args_w+=("${a//OUT/$work/w-$label}"); done
  "$linux" "${args_l[@]}" >"$work/l-$label.out" 2>/dev/null; local rl=$?
  windows "${args_w[@]}" >"$work/w-$label.out" 2>/dev/null; local rw=$?
  [ "$rl" = "$rw" ] || fail "$label: exit $rl on Linux, $rw on Windows"
  if [ -e "$work/l-$label" ] || [ -e "$work/w-$label" ]; then
    diff -r "$work/l-$label" "$work/w-$label" >/dev/null || fail "$label: the files differ"
  fi
}

names=()
for slot in $(seq 0 59); do names+=("Song $slot"); done
"$write_test_disk" "$work/full" "$work/full.img" "${names[@]}" >/dev/null
gzip -c "$work/full.img" >"$work/full.img.gz"
(cd "$work" && python3 -c 'import zipfile,sys; zipfile.ZipFile("full.zip","w",zipfile.ZIP_DEFLATED).write("full.img")')
mkdir -p "$work/Mélodies ♪"
cp "$source_dir/examples/demo-disk.img" "$work/Mélodies ♪/démo.img"

same image convert --all "$source_dir/examples/demo-disk.img" -o OUT
same hfe convert --all "$source_dir/examples/demo-disk.hfe" -o OUT
same folder convert --all "$source_dir/examples/demo-disk" -o OUT
same song convert "$source_dir/examples/demo.sng" -o OUT
same format0 convert "$source_dir/examples/demo.sng" --format 0 -o OUT
same full convert --all "$work/full.img" -o OUT
same gzip convert --all "$work/full.img.gz" -o OUT
same zip convert --all "$work/full.zip" -o OUT
same unicode convert --all "$work/Mélodies ♪/démo.img" -o "OUT/Sortie é"
same missing convert "$work/no-such.sng" -o OUT
same usage convert --no-such-option

for form in list info; do
  "$linux" $form "$work/full.img" >"$work/l.$form" 2>&1
  windows $form "$work/full.img" >"$work/w.$form" 2>&1
  cmp -s "$work/l.$form" "$work/w.$form" || fail "$form: the output differs"
done

# A second run into the same folder finds every file as it is.
before=$(cd "$work/w-full" && sha256sum ./*)
windows convert --all "$work/full.img" -o "$work/w-full" >/dev/null 2>&1 || fail "second run: exit $?"
[ "$before" = "$(cd "$work/w-full" && sha256sum ./*)" ] || fail "second run: the files changed"

for command in play render; do
  said=$(windows $command "$source_dir/examples/demo.sng" -o "$work/x.wav" 2>&1)
  rc=$?
  [ $rc = 2 ] || fail "$command: exit $rc"
  grep -q "this build has no sound" <<<"$said" || fail "$command said: $said"
done
exit $status
