#!/usr/bin/env bash
# Under `ulimit -f` a write past the limit fails as any write does: said,
# counted, the other songs tried, the file that was there kept, and no
# temporary file left. (Left to SIGXFSZ, the process would die silently.)
# Under a low `ulimit -n`, a disk of more songs than descriptors converts whole.
# Usage: check_process_limits.sh TEMBRIX WRITE_TEST_DISK
set -uo pipefail
tembrix=$1 write_test_disk=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$write_test_disk" "$work/disk" "$work/disk.img" First Second Waltz Fourth
song=$work/disk/TNB00003.SNG

status=0
fail() {
  echo "$*"
  status=1
}

# What it says goes through a pipe: the limit holds for regular files only.
printf 'kept' >"$work/one.mid"
said=$( (ulimit -f 0 && exec "$tembrix" convert "$song" -o "$work/one.mid") 2>&1)
rc=$?
[ "$rc" = 1 ] || fail "one song: exit $rc, said: $said"
[ "$said" = "tembrix: error: writing $work/one.mid failed: File too large; the file that was there is kept" ] ||
  fail "one song said: $said"
[ "$(cat "$work/one.mid")" = kept ] || fail "one song: the file that was there is gone"

said=$( (ulimit -f 0 && exec "$tembrix" convert "$work/disk.img" --all -o "$work/all") 2>&1)
rc=$?
[ "$rc" = 1 ] || fail "--all: exit $rc, said: $said"
[ "$(grep -c "File too large; no file was made" <<<"$said")" = 4 ] || fail "--all said: $said"
grep -q "0 converted, 0 unchanged, 0 damaged, 0 kept, 4 failed" <<<"$said" || fail "--all summed up: $said"

"$write_test_disk" "$work/many" "$work/many.img" $(seq -f 'Song %g' 1 40)
"$tembrix" convert "$work/many.img" --all -o "$work/plenty" >/dev/null || fail "40 songs: exit $?"
said=$( (ulimit -n 16 && exec "$tembrix" convert "$work/many.img" --all -o "$work/few") 2>&1)
rc=$?
[ "$rc" = 0 ] || fail "40 songs under ulimit -n 16: exit $rc, said: $said"
diff -r "$work/plenty" "$work/few" >/dev/null || fail "40 songs under ulimit -n 16 wrote other files"

left=$(find "$work" -name '.tembrix-*' | head -1)
[ -z "$left" ] || fail "a temporary file was left: $left"
exit $status
