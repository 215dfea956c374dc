#!/usr/bin/env bash
# The real program between real pipes, named pipes, process substitution
# and /dev/stdout: each gives the bytes a conversion into a plain file
# gives, says nothing on standard output but them, and leaves no
# temporary file behind.
# Usage: check_standard_streams.sh TEMBRIX WRITE_TEST_DISK
set -uo pipefail
tembrix=$1 write_test_disk=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1  # whatever a fault writes lands here
"$write_test_disk" "$work/disk" "$work/disk.img" First Second Waltz Fourth
song=$work/disk/TNB00003.SNG
"$tembrix" convert "$song" -o "$work/reference.mid" || exit 1
"$tembrix" convert "$work/disk.img" --song 2 -o "$work/waltz.mid" || exit 1

status=0
fail() {
  echo "$*"
  status=1
}
# NAME FILE EXPECTED: the file holds what the conversion into a file holds.
same() {
  cmp -s "$2" "$3" || fail "$1: $2 differs from $3"
}
# NAME ERRFILE: nothing was said.
quiet() {
  [ ! -s "$2" ] || fail "$1 said: $(cat "$2")"
}
# A named pipe whose other end a failure left waiting is let go.
release() {
  : <>"$1"
}
out=$work/out.mid err=$work/err

"$tembrix" convert "$song" -o - >"$out" 2>"$err" || fail "-o - into a file: exit $?"
same "-o - into a file" "$out" "$work/reference.mid"; quiet "-o - into a file" "$err"

"$tembrix" convert "$work/disk.img" --song Waltz -o - 2>"$err" | cat >"$out" || fail "--song -o - into a pipe: exit $?"
same "--song -o - into a pipe" "$out" "$work/waltz.mid"; quiet "--song -o - into a pipe" "$err"

"$tembrix" -v convert "$song" -o - >"$out" 2>"$err" || fail "-v -o -: exit $?"
same "-v -o -" "$out" "$work/reference.mid"
[ "$(cat "$err")" = "tembrix: wrote standard output" ] || fail "-v -o - said: $(cat "$err")"

cat "$song" | "$tembrix" convert - -o "$out" 2>"$err" || fail "a song piped in: exit $?"
same "a song piped in" "$out" "$work/reference.mid"; quiet "a song piped in" "$err"

"$tembrix" convert - -o - <"$song" 2>"$err" | cat >"$out" || fail "- to -: exit $?"
same "- to -" "$out" "$work/reference.mid"

"$tembrix" info - <"$song" >"$work/info" 2>"$err" || fail "info -: exit $?"
grep -q "^MIDI file:   format 1, 9 tracks$" "$work/info" || fail "info - printed: $(cat "$work/info")"

"$tembrix" convert <(cat "$song") -o "$out" 2>"$err" || fail "process substitution as the song: exit $?"
same "process substitution as the song" "$out" "$work/reference.mid"; quiet "process substitution as the song" "$err"

mkfifo "$work/in.fifo"
cat "$song" >"$work/in.fifo" &
"$tembrix" convert "$work/in.fifo" -o "$out" 2>"$err" || fail "a named pipe as the song: exit $?"
release "$work/in.fifo"; wait
same "a named pipe as the song" "$out" "$work/reference.mid"

mkfifo "$work/out.fifo"
cat "$work/out.fifo" >"$out" &
"$tembrix" convert "$song" -o "$work/out.fifo" 2>"$err" || fail "a named pipe as the destination: exit $?"
release "$work/out.fifo"; wait
same "a named pipe as the destination" "$out" "$work/reference.mid"; quiet "a named pipe as the destination" "$err"

"$tembrix" convert "$song" -o >(cat >"$work/procsub.mid") 2>"$err" || fail "process substitution as the destination: exit $?"
wait $!
same "process substitution as the destination" "$work/procsub.mid" "$work/reference.mid"

"$tembrix" convert "$song" -o /dev/stdout 2>"$err" | cat >"$out" || fail "/dev/stdout into a pipe: exit $?"
same "/dev/stdout into a pipe" "$out" "$work/reference.mid"; quiet "/dev/stdout into a pipe" "$err"

# Into a file the shell opened: that very file, where the shell put it.
printf 'head' >"$out"
inode=$(stat -c %i "$out")
"$tembrix" convert "$song" -o /dev/stdout >>"$out" 2>"$err" || fail "/dev/stdout after >>: exit $?"
{ printf 'head'; cat "$work/reference.mid"; } >"$work/headed.mid"
same "/dev/stdout after >>" "$out" "$work/headed.mid"
[ "$(stat -c %i "$out")" = "$inode" ] || fail "/dev/stdout after >>: another file was renamed over it"
"$tembrix" convert "$song" -o /dev/stdout >"$out" 2>"$err" || fail "/dev/stdout after >: exit $?"
same "/dev/stdout after >" "$out" "$work/reference.mid"

if [ -w /dev/full ]; then
  "$tembrix" convert "$song" -o - >/dev/full 2>"$err"
  rc=$?
  [ "$rc" = 1 ] && [ "$(cat "$err")" = "tembrix: error: writing standard output: No space left on device" ] ||
    fail "-o - into /dev/full: exit $rc, said: $(cat "$err")"
fi

head -c $((17 << 20)) /dev/zero | "$tembrix" convert - -o "$work/zero.mid" 2>"$err"
rc=$?
[ "$rc" = 3 ] && [ "$(cat "$err")" = "tembrix: error: cannot read song file standard input: it holds more than 16777216 bytes, too many for a song file" ] ||
  fail "17 MiB piped in: exit $rc, said: $(cat "$err")"

left=$(find "$work" -name '.tembrix-*' | head -1)
[ -z "$left" ] || fail "a temporary file was left: $left"
[ ! -e "$work/zero.mid" ] || fail "a file was made of what is not a song"
exit $status
