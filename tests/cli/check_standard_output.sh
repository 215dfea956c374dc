#!/usr/bin/env bash
# Output that cannot be written is a failure the tool names, whether the
# write fails at the last flush or long before the end of the output.
# Usage: check_standard_output.sh TEMBRIX WRITE_TEST_DISK
set -uo pipefail
tembrix=$1 write_test_disk=$2
if [ ! -w /dev/full ]; then
  echo "no /dev/full here; skipping"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$write_test_disk" "$work/small" "$work/small.img" First Second
names=()
for slot in $(seq 0 119); do names+=("Long name no $slot"); done
"$write_test_disk" "$work/full" "$work/full.img" "${names[@]}"

status=0
expect() {  # STATUS STDERR COMMAND...
  local want_status=$1 want_err=$2; shift 2
  local err rc
  err=$("$@" 2>&1 >/dev/full)
  rc=$?
  if [ "$rc" != "$want_status" ] || [ "$err" != "$want_err" ]; then
    echo "$* >/dev/full: exit $rc, said: $err"
    status=1
  fi
}
full="tembrix: error: writing standard output: No space left on device"
expect 1 "$full" "$tembrix" list "$work/small" --json
expect 1 "$full" "$tembrix" list "$work/full" --json
expect 1 "$full" "$tembrix" --help
expect 1 "$full" "$tembrix" --version
expect 0 "" "$tembrix" convert "$work/small" --song First -o "$work/first.mid"
[ "$("$tembrix" list "$work/full" --json | wc -c)" -gt 8192 ] || { echo "the long listing is short"; status=1; }
exit $status
