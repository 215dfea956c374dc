#!/usr/bin/env bash
# Converting and listing load no library for sound, display or archives:
# the dynamic loader's own trace of every file it opens says which ones load.
# Usage: check_loaded_libraries.sh TEMBRIX SOURCE_DIR
set -uo pipefail
tembrix=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unwanted='lib(fluidsynth|sndfile|pulse|jack|SDL2|X11|xcb|wayland|asound|archive|Qt6|GL|EGL|FLAC|vorbis|opus)[^/]*\.so'

status=0
loaded() {  # NAME COMMAND...: the libraries COMMAND loads, one a line
  local name=$1; shift
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/$name" "$@" >/dev/null 2>&1
  cat "$work/$name".* | sed -n 's/.*file=\([^ ]*\) .*generating link map.*/\1/p' | sort -u
}
refuse() {  # NAME COMMAND...
  local name=$1 libraries
  libraries=$(loaded "$@")
  if [ -z "$libraries" ]; then
    echo "$name: the loader said nothing; LD_DEBUG does not work here"
    status=1
  elif grep -E "$unwanted" <<<"$libraries"; then
    echo "$name: loads the libraries above"
    status=1
  fi
}

refuse convert-song "$tembrix" convert "$source/examples/demo.sng" -o "$work/demo.mid"
refuse list-raw-image "$tembrix" list "$source/examples/demo-disk.img"
refuse convert-disk "$tembrix" convert --all "$source/examples/demo-disk.img" -o "$work/all"
gzip -c "$source/examples/demo-disk.img" >"$work/demo.img.gz"
refuse list-gzip-image "$tembrix" list "$work/demo.img.gz"
[ -s "$work/demo.mid" ] || { echo "convert-song wrote no file"; status=1; }

# Playing does load FluidSynth: the trace above would have shown it.
if ! loaded play "$tembrix" play "$work/no-such.sng" | grep -q 'libfluidsynth\.so'; then
  echo "play: FluidSynth did not load, so the check above proves nothing"
  status=1
fi
exit $status
