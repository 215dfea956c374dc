#pragma once

#include <string>
#include <utility>

#include "engine/damage.h"

namespace tembrix {

// What kind of thing went wrong. Each has one way of being said, given the
// Error's path and reason (conversion/describe.h); nothing below that edge
// builds sentences.
enum class ErrorKind {
    SongUnreadable,         // the song could not be opened or read
    NotASong,               // too short to hold a song header
    NotASongFile,           // plainly another kind of file; the detail says which
    DiskUnreadable,         // the disk (folder, image, device) could not be opened
    NotADiskImage,          // a file that holds no FAT file system we can read
    FileSystemUnreadable,   // an image whose FAT or root directory lies outside it or cannot be read
    NoDirectoryFile,        // the disk has no directory file: not a sequencer disk
    NoSuchFile,             // the disk holds no file of that name
    FileUnreadable,         // a file on the disk could not be read
    NoSuchSong,             // the song asked for is not on the disk
    DestinationUnavailable, // could not be created, opened or put in place
    DestinationIsInput,     // refused: it is part of the disk being read
    DestinationIsSong,      // refused: it is the song file being read
    DestinationExists,      // kept: a file of that name is there already
    DestinationDiffers,     // kept: a file of that name holds other bytes than this conversion
    DestinationNotAFile,    // refused: a folder, a device or a pipe is there
    FolderUnusable,         // a folder to write into is not one, cannot be made, or is a link not followed
    FolderRefusesFiles,     // a folder to write into takes no new files
    FolderInsideDisk,       // refused: a folder to write into is the disk being read, or inside it
    WriteFailed,            // a write to the destination failed part-way
    SoundFontUnusable,      // no sound font to play with: missing, unreadable or not one
    SynthUnavailable,       // the synthesizer could not be set up for the song
    NoAudioDevice,          // no audio device could be opened to play on
    SoundLibraryMissing,    // a library that playing or rendering needs is not installed
};

// One error for the whole program: what happened, to which file, why.
struct Error {
    Error() = default;
    Error(ErrorKind kind_, std::string path_ = {}, int systemError_ = 0, std::string detail_ = {})
        : kind(kind_), path(std::move(path_)), systemError(systemError_), detail(std::move(detail_)) {}

    ErrorKind kind = ErrorKind::SongUnreadable;
    std::string path;    // the file or disk it concerns
    int systemError = 0; // the errno behind it, 0 when none
    std::string detail;  // anything else people need to hear, without the path
    std::string context; // what else the path belongs to (the disk of a song file); an image's form
    DamageList damage{}; // sectors behind it, by place: an image's damaged boot sector
};

} // namespace tembrix
