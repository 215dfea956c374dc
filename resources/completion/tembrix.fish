# fish completion for tembrix

set -l commands list convert info play render help

# The disk of the command line: the first word after the command that is
# neither an option nor an option's value.
function __tembrix_disk
    set -l seen_command
    set -l value_next
    for word in (commandline -opc)[2..-1]
        if set -q value_next[1]
            set -e value_next
            continue
        end
        switch $word
            case -o --output --song --report -j --jobs --format --png --soundfont --audio-driver --audio-format --color
                set value_next 1
            case '-*'
            case '*'
                if set -q seen_command[1]
                    string replace -r '^~' $HOME -- $word
                    return
                end
                set seen_command 1
        end
    end
end

# --song: the slots and names of the songs on the disk, as `tembrix list` tells them.
function __tembrix_songs
    set -l disk (__tembrix_disk)
    test -n "$disk"; or return
    set -l program (commandline -opc)[1]
    $program -q --color=never list $disk 2>/dev/null | while read -l -d \t slot name rest
        printf '%s\t%s\n' $slot $name $name "slot $slot"
    end
end

# Paths only where a command takes one.
complete -c tembrix -f

complete -c tembrix -n "not __fish_seen_subcommand_from $commands" -a list -d 'List the songs of a disk'
complete -c tembrix -n "not __fish_seen_subcommand_from $commands" -a convert -d 'Convert a song file, one song of a disk or a whole disk'
complete -c tembrix -n "not __fish_seen_subcommand_from $commands" -a info -d 'Describe a song as its MIDI file will be'
complete -c tembrix -n "not __fish_seen_subcommand_from $commands" -a play -d 'Play a song through FluidSynth'
complete -c tembrix -n "not __fish_seen_subcommand_from $commands" -a render -d 'Play a song into an audio file, or every song of a disk'
complete -c tembrix -n "not __fish_seen_subcommand_from $commands" -a help -d 'Print the help of tembrix or of one command'

# Options every command takes, before or after it.
complete -c tembrix -s q -l quiet -d 'Say nothing but warnings and errors'
complete -c tembrix -s v -l verbose -d 'Also say what was read and written'
complete -c tembrix -l color -x -a 'auto always never' -d 'Colour the messages'
complete -c tembrix -s h -l help -d 'Print the help and exit'
complete -c tembrix -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version and exit'

# A disk (folder, image or device) or a song file.
complete -c tembrix -n "__fish_seen_subcommand_from list convert info play render" -F
complete -c tembrix -n "__fish_seen_subcommand_from list info" -l json -d 'Write JSON for scripts'
complete -c tembrix -n "__fish_seen_subcommand_from info" -l png -r -F -d 'Also draw the song as a piano roll into this PNG file'
complete -c tembrix -n "__fish_seen_subcommand_from info" -l sectors -d 'Map how each sector of a track or flux image was read'
complete -c tembrix -n "__fish_seen_subcommand_from convert" -s o -l output -r -F -d 'The MIDI file to write (- for standard output); with --all, the folder'
complete -c tembrix -n "__fish_seen_subcommand_from render" -s o -l output -r -F -d 'The audio file to write, .wav or .flac; with --all, the folder'
complete -c tembrix -n "__fish_seen_subcommand_from convert info play render" -l song -x -a '(__tembrix_songs)' -d 'The song of the disk: its slot or its name'
complete -c tembrix -n "__fish_seen_subcommand_from convert render" -l all -d 'Every song of the disk, one file each'
complete -c tembrix -n "__fish_seen_subcommand_from convert render" -l force -d 'With --all, replace files already in the folder'
complete -c tembrix -n "__fish_seen_subcommand_from render" -l audio-format -x -a 'wav flac' -d 'With --all, the kind of file'
complete -c tembrix -n "__fish_seen_subcommand_from convert" -l dry-run -d 'With --all, say what would be written; write nothing'
complete -c tembrix -n "__fish_seen_subcommand_from convert" -l report -r -F -d 'With --all, list every song in this file (.json or .csv)'
complete -c tembrix -n "__fish_seen_subcommand_from convert" -s j -l jobs -x -d 'With --all, how many disks to convert at once'
complete -c tembrix -n "__fish_seen_subcommand_from convert info" -l format -x -a '0 1' -d '0: one track holding every event; 1: setup and eight tracks'
complete -c tembrix -n "__fish_seen_subcommand_from convert info" -l title -d 'Name the first track after the song'
complete -c tembrix -n "__fish_seen_subcommand_from play render" -l soundfont -r -F -d 'The SoundFont file to play with'
complete -c tembrix -n "__fish_seen_subcommand_from play" -l audio-driver -x -a 'alsa jack pipewire pulseaudio sdl2' -d "FluidSynth's audio driver to play through"

complete -c tembrix -n "__fish_seen_subcommand_from help" -a "$commands"
