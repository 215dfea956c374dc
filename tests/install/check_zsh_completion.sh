#!/usr/bin/env bash
# Loads the installed zsh completion through compinit in an interactive zsh
# on a pseudo-terminal, presses Tab after command lines and takes the matches
# that the completion adds, the installed tembrix on PATH for the songs of DISK.
# Usage: check_zsh_completion.sh SCRIPT TEMBRIX DISK
set -uo pipefail
script=$1 tembrix=$2 disk=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/functions"
cp "$script" "$work/functions/_tembrix"

PATH=$(dirname "$tembrix"):$PATH timeout 60 zsh -f -s "$work" "$disk" <<'CHECKS'
work=$1 disk=$2
zmodload zsh/zpty || exit 1
zpty shell zsh -f -i
# compadd -O fills an array with the matches it would add: each added match,
# a line of the log.
zpty -w shell "PS1=''; fpath=($work/functions \$fpath); autoload -Uz compinit; compinit -u -D -d $work/dump
compadd() {
  if (( ! \${@[(I)-[OAD]*]} )); then local -a got; builtin compadd -O got \"\$@\"; print -rl -- \$got >>$work/log; fi
  builtin compadd \"\$@\"
}
print -- '<rea''dy>'"
zpty -r shell out '*<ready>*' || exit 1

# What Tab offers after LINE, one a line, sorted.
offered() {
    : >$work/log
    zpty -n -w shell "$1"$'\t'
    zpty -w shell $'\C-u'"print -- '<do''ne>'"
    zpty -r shell out '*<done>*'
    sort -u $work/log
}
failed=0
expect() {  # WANTED LINE: every line of WANTED is offered, and nothing else
    local got
    got=$(offered "$2")
    if [[ $got != "$(sort <<<"$1")" ]]; then
        print -r -- "completing '$2' offered: ${(f)got}; wanted: ${(f)1}"
        failed=1
    fi
}
expect $'0\n10\n2\n3\n5\nArp\nC Major Scale\nDemo Song\nDrum Pattern 120\nWaltz' "tembrix convert $disk --song "
expect 'Drum Pattern 120' "tembrix -v info $disk --song=Dr"
expect Waltz "tembrix render -o out.wav $disk --song W"
expect '' "tembrix convert $work/nowhere --song "
zpty -d shell
exit $failed
CHECKS
