#!/usr/bin/env bash
# Loads the installed bash completion as bash-completion would, finds its
# function through `complete -p`, and completes command lines with it, the
# installed tembrix on PATH for the songs of DISK.
# Usage: check_bash_completion.sh SCRIPT TEMBRIX DISK
set -uo pipefail
script=$1 tembrix=$2 disk=$3
bash -n "$script" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/a folder"
touch "$work/disk.img" "$work/disk two.img" "$work/other"

PATH=$(dirname "$tembrix"):$PATH bash --norc --noprofile -s "$script" "$work" "$disk" <<'CHECKS'
script=$1 work=$2 disk=$3
source "$script"
registered=$(complete -p tembrix) || { echo "no completion for tembrix"; exit 1; }
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
[ -n "$function" ] || { echo "no function in: $registered"; exit 1; }

# What completing the last of WORDS offers, one a line, sorted.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    "$function" tembrix "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
status=0
expect() {  # WANTED WORDS...: every line of WANTED is offered, and nothing else
    local wanted=$1 got
    shift
    got=$(offered "$@")
    if [ "$got" != "$(sort <<<"$wanted")" ]; then
        echo "completing '$*' offered: $(tr '\n' ' ' <<<"$got"); wanted: $(tr '\n' ' ' <<<"$wanted")"
        status=1
    fi
}
expect list tembrix li
expect $'convert\nhelp\ninfo\nlist\nplay\nrender' tembrix ""
expect list tembrix -q li
expect list tembrix --color never li
expect list tembrix --color = always li
expect $'always\nauto\nnever' tembrix --color =
expect always tembrix --color = al
expect $'always\nauto\nnever' tembrix --color ""
expect $'--verbose\n--version' tembrix --ver
expect --json tembrix list --j
expect --all tembrix convert disk --song 3 -o out --a
expect --song tembrix info disk --so
expect $'--soundfont\n--song' tembrix play disk --so
expect flac tembrix render disk --all -o out --audio-format f
expect $'0\n1' tembrix convert disk --all -o out --format ""
expect --title tembrix info disk --t
expect convert tembrix help con
expect "" tembrix convert "$work/nowhere" --song ""
expect $'0\n10\n2\n3\n5\nArp\nC\\ Major\\ Scale\nDemo\\ Song\nDrum\\ Pattern\\ 120\nWaltz' tembrix convert "$disk" --song ""
expect 'Drum\ Pattern\ 120' tembrix -v info "$disk" --song Dr
expect Waltz tembrix play "$disk" --song = W
expect $'10' tembrix convert "$disk" -o out --song 1
expect Waltz tembrix render -o out.wav "$disk" --song Wa
expect $"$work/disk.img"$'\n'"$work/disk two.img" tembrix list "$work/disk"
expect "$work/a folder" tembrix -v info "$work/a"
expect "$work/other" tembrix convert disk -o "$work/o"
expect "$work/other" tembrix convert disk --output = "$work/o"
exit $status
CHECKS
