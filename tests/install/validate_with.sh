#!/usr/bin/env bash
# Runs a validator over an installed file; skips when the validator is not
# installed, fails on its errors and on any warning it prints.
set -uo pipefail
tool=$1; shift
if ! command -v "$tool" >/dev/null; then
  echo "$tool is not installed; skipping"
  exit 77
fi
output=$("$tool" "$@" 2>&1)
status=$?
[ -n "$output" ] && echo "$output"
if [ $status -ne 0 ] || grep -qiE '(^|: )(warning|error)[: ]|^[WE]: ' <<<"$output"; then
  exit 1
fi
