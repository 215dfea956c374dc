# bash completion for tembrix                              -*- shell-script -*-

# The disk of the command line: the first word after the command that is
# neither an option nor an option's value.
_tembrix_disk()
{
    local i=1 seen_command=
    while [[ i -lt COMP_CWORD ]]; do
        case ${COMP_WORDS[i]} in
            =) ;;
            -o | --output | --song | --report | -j | --jobs | --format | --png | --soundfont | --audio-driver | \
                --audio-format | --color)
                [[ ${COMP_WORDS[i+1]} == = ]] && i=$((i + 1))
                i=$((i + 1))
                ;;
            -*) ;;
            *)
                if [[ -n $seen_command ]]; then
                    printf '%s\n' "${COMP_WORDS[i]}"
                    return
                fi
                seen_command=1
                ;;
        esac
        i=$((i + 1))
    done
}

# --song: the slots and names of the songs on the disk, as `tembrix list` tells them.
_tembrix_songs()
{
    local disk line slot rest name candidate
    disk=$(_tembrix_disk)
    [[ -n $disk ]] || return
    disk=${disk/#\~/$HOME}
    local IFS=$'\n'
    local -a candidates=()
    for line in $("${COMP_WORDS[0]}" -q --color=never list "$disk" 2>/dev/null); do
        slot=${line%%$'\t'*}
        rest=${line#*$'\t'}
        name=${rest%%$'\t'*}
        candidates+=("$slot" "$name")
    done
    COMPREPLY=()
    for candidate in "${candidates[@]}"; do
        [[ $candidate == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$candidate")")
    done
}

_tembrix()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="list convert info play render help"
    local common="-q --quiet -v --verbose --color -h --help"

    # Where "=" breaks words, "--color=al" comes as "--color" "=" "al".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    case $prev in
        --color)
            COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "0 1" -- "$cur"))
            return
            ;;
        --audio-format)
            COMPREPLY=($(compgen -W "wav flac" -- "$cur"))
            return
            ;;
        --audio-driver)
            COMPREPLY=($(compgen -W "alsa jack pipewire pulseaudio sdl2" -- "$cur"))
            return
            ;;
        --song)
            _tembrix_songs
            return
            ;;
    esac

    # The command is the first word that is neither an option nor --color's value.
    local i=1 command=
    while [[ i -lt COMP_CWORD ]]; do
        case ${COMP_WORDS[i]} in
            --color)
                [[ ${COMP_WORDS[i+1]} == = ]] && i=$((i + 1))
                i=$((i + 1))
                ;;
            -*) ;;
            *)
                command=${COMP_WORDS[i]}
                break
                ;;
        esac
        i=$((i + 1))
    done

    local options=
    case $command in
        "")
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$common --version" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            fi
            return
            ;;
        help)
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            return
            ;;
        list) options="--json" ;;
        convert) options="-o --output --song --all --force --dry-run --report -j --jobs --format --title" ;;
        info) options="--song --json --sectors --png --format --title" ;;
        play) options="--song --soundfont --audio-driver" ;;
        render) options="-o --output --song --all --audio-format --force --soundfont" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options $common" -- "$cur"))
        return
    fi
    # A disk (folder, image or device), a song file, a sound font, or where
    # -o and --png write.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _tembrix tembrix
