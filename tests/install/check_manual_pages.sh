#!/usr/bin/env bash
# Renders each manual page with whatever formatter is installed and fails on
# any complaint; without one, checks at least that it starts like a page.
set -uo pipefail
status=0
for page in "$@"; do
  if command -v man >/dev/null; then
    complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  elif command -v groff >/dev/null; then
    complaints=$(groff -man -ww -z "$page" 2>&1)
  elif command -v mandoc >/dev/null; then
    complaints=$(mandoc -T lint -W warning "$page" 2>&1)
  else
    complaints=""
    grep -m1 -v '^\.\\"' "$page" | grep -q '^\.TH ' || complaints="no .TH line first"
    grep -q '^\.SH NAME' "$page" || complaints="$complaints; no NAME section"
  fi
  if [ -n "$complaints" ] || [ ! -s "$page" ]; then
    echo "$page: ${complaints:-empty}"
    status=1
  fi
done
exit $status
