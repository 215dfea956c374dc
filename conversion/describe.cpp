/*
 * Turns an Error into the line a person reads. Describe picks a sentence by the error's kind, and
 * the kind also decides what path, detail and context mean in it: the detail may be a reason, a
 * file name, a consequence or no more than a flag. The helpers above it settle whether the
 * system's reason, the error's own words or both are given. A tally and a clash of ports are put
 * into words here too, from their counts and lists. Nothing is kept between calls.
 */
#include "conversion/describe.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "conversion/disk_batch.h"
#include "conversion/song_conversion.h"
#include "conversion/song_kind.h"
#include "disk/song_list.h"
#include "disk/wording.h"
#include "engine/song_layout.h"

namespace tembrix {

namespace {

// The system's reason, else what the error itself says.
std::string Reason(const Error& error) {
    // A systemError of 0 means that no system call failed; otherwise the system's text wins and
    // the detail goes unsaid.
    if (error.systemError != 0) return std::strerror(error.systemError);
    return error.detail.empty() ? std::string("unknown error") : error.detail;
}

// The detail and the system's reason, when there are both.
std::string FullReason(const Error& error) {
    // With both present the detail leads: "reading the header: Input/output error".
    if (error.systemError != 0 && !error.detail.empty())
        return fmt::format("{}: {}", error.detail, std::strerror(error.systemError));
    // With one of the two missing, Reason gives the other, or "unknown error" when there is
    // neither.
    return Reason(error);
}

// A file the disk could not give: "TNB00003.SNG on disk.img: it starts at
// cluster 1", or, missing from the disk, "no tnb00003.sng in disk.img".
std::string FileUnreadable(const Error& error) {
    // An empty context means the file was not read from a disk, so there is no disk to name.
    if (error.context.empty()) return fmt::format("cannot read {}: {}", error.path, Reason(error));
    // Here the detail holds the name that was looked for, not a reason, so ENOENT must be handled
    // before Reason could take the detail for an explanation.
    if (error.systemError == ENOENT)
        return fmt::format("cannot read {}: no {} in {}", error.path, error.detail, error.context);
    return fmt::format("cannot read {} on {}: {}", error.path, error.context, Reason(error));
}

// A file offered as a song that is something else. A file given alone
// (no disk as context) can only come from the command line, so its words
// say what to type instead.
std::string NotASongFile(const Error& error) {
    const bool alone = error.context.empty();
    // Tested before the hints and with or without a disk: there is nothing to convert, so no other
    // option is worth suggesting.
    if (error.detail == kMidiFileKind) return fmt::format("{} is already {}", error.path, error.detail);
    if (alone && error.detail == kDirectoryFileKind)
        return fmt::format("{} is {}, not a song: convert the disk with --all", error.path, error.detail);
    if (alone && error.detail == kDiskImageKind)
        return fmt::format("{} is {}, not a song: convert it with --song SLOT or --all", error.path, error.detail);
    // Reached for other kinds, and for a directory file or disk image that came with a disk as
    // context, where advice on options would not fit.
    return fmt::format("{} is {}, not a song", error.path, error.detail);
}

} // namespace

std::string DescribeCount(std::uint64_t count, std::string_view thing) {
    return Plural(count, thing);
}

// These are the words that a NoDirectoryFile error gives after its path, taken from the same
// constant so that both stay alike.
std::string DescribeMissingDisk() {
    return std::string(kMissingDiskMessage);
}

// Whoever makes an Error must fill the fields that its case reads, since a missing one leaves a
// gap in the sentence. The switch has no default, which lets a compiler warn when a new kind is
// added without words.
std::string Describe(const Error& error) {
    const std::string& path = error.path;
    switch (error.kind) {
    case ErrorKind::SongUnreadable: return fmt::format("cannot read song file {}: {}", path, Reason(error));
    case ErrorKind::NotASong:
        return fmt::format("{} is not a song file: it is shorter than a song header ({} bytes)", path, kSongHeaderSize);
    case ErrorKind::NotASongFile: return NotASongFile(error);
    case ErrorKind::DiskUnreadable: return fmt::format("cannot open {}: {}", path, FullReason(error));
    // Just the first run of damage is quoted, after the test that there is one. It has to be a run
    // of sectors, because DescribeSectorRun gives an empty text for other kinds.
    case ErrorKind::NotADiskImage:
        // A boot sector that was lost says so, not only that its fields are wrong.
        if (!error.damage.empty())
            return fmt::format("not a FAT disk image: {}: {} ({}, its boot sector is damaged: {})", path, Reason(error),
                               error.context, DescribeSectorRun(error.damage.front()));
        return fmt::format("not a FAT disk image: {}: {}", path, Reason(error));
    case ErrorKind::FileSystemUnreadable: return fmt::format("cannot read {}: {}", path, Reason(error));
    case ErrorKind::NoDirectoryFile:
        return fmt::format("{}: {} (no {} in {})", path, kMissingDiskMessage, error.detail, path);
    case ErrorKind::NoSuchFile: return fmt::format("no {} in {}", error.detail, path);
    case ErrorKind::FileUnreadable: return FileUnreadable(error);
    case ErrorKind::NoSuchSong: return fmt::format("{}: {}", path, Reason(error));
    case ErrorKind::DestinationUnavailable: return fmt::format("cannot create {}: {}", path, Reason(error));
    case ErrorKind::DestinationIsInput:
        return fmt::format("refusing to write {}: it is part of the disk {}", path, error.context);
    case ErrorKind::DestinationIsSong:
        // A song read from a descriptor (standard input) has no path to give.
        if (error.context.empty()) return fmt::format("refusing to write {}: it is the song file being read", path);
        return fmt::format("refusing to write {}: it is the song file {} itself", path, error.context);
    case ErrorKind::DestinationExists: return fmt::format("{} already exists", path);
    case ErrorKind::DestinationDiffers: return fmt::format("{} differs from this conversion", path);
    // The detail comes from KindOf in destination_file.cpp, giving "out.mid is a folder". A kind
    // without words there leaves it empty, and the general sentence is used.
    case ErrorKind::DestinationNotAFile:
        if (!error.detail.empty()) return fmt::format("{} is {}", path, error.detail);
        return fmt::format("refusing to write {}: something other than a file is there", path);
    case ErrorKind::FolderUnusable: return fmt::format("cannot use the folder {}: {}", path, FullReason(error));
    case ErrorKind::FolderRefusesFiles: return fmt::format("cannot write into the folder {}: {}", path, Reason(error));
    // The detail serves as a flag and is not printed: empty means the folder is the disk itself,
    // anything else that it lies within the disk.
    case ErrorKind::FolderInsideDisk:
        if (error.detail.empty())
            return fmt::format("refusing to write into {}: it is the disk {}", path, error.context);
        return fmt::format("refusing to write into {}: it is inside the disk {}", path, error.context);
    // The detail says what the failure leaves behind, as DestinationFile::WhatFailureLeaves words
    // it, so it follows the reason instead of standing in for it: "writing a.mid failed: No space
    // left on device; no file was made".
    case ErrorKind::WriteFailed:
        return fmt::format("writing {} failed: {}; {}", path, std::strerror(error.systemError), error.detail);
    // Without a path no font was found at all, and the detail alone explains it; with one, a
    // particular font was refused.
    case ErrorKind::SoundFontUnusable:
        if (path.empty()) return fmt::format("no sound font found: {}", error.detail);
        return fmt::format("cannot use the sound font {}: {}", path, FullReason(error));
    case ErrorKind::SynthUnavailable: return fmt::format("the synthesizer could not start: {}", Reason(error));
    case ErrorKind::NoAudioDevice:
        return fmt::format("cannot play: no audio device could be opened ({})", Reason(error));
    case ErrorKind::SoundLibraryMissing:
        return fmt::format("cannot make sound: the library {} could not be loaded ({})", path, Reason(error));
    }
    // Reached just by a kind that no case above names, since each case returns.
    return fmt::format("{}: {}", path, Reason(error));
}

// The arguments must stay in the order of the words in the format, as nothing ties a count to its
// label.
std::string DescribeTally(const BatchTally& tally, std::string_view made) {
    return fmt::format("{} {}, {} unchanged, {} damaged, {} kept, {} failed, {} skipped", tally.converted, made,
                       tally.unchanged, tally.damaged, tally.kept, tally.failed, tally.skipped);
}

std::string DescribePortClash(const std::string& song, const PortClash& clash) {
    std::string players;
    for (std::size_t i = 0; i < clash.players.size(); ++i) {
        // The first player gets no joint, the last " and ", those between a comma. Three players
        // read "Track 1 (port 0), Track 5 (port 1) and Track 6 (port 2)".
        const std::string_view joint = i == 0 ? "" : i + 1 == clash.players.size() ? " and " : ", ";
        players += fmt::format("{}{} (port {})", joint, clash.players[i].track, clash.players[i].port);
    }
    // Channels are held from 0 and said from 1, so a stored 3 reads "channel 4". Two players are
    // "both", more are "all".
    return fmt::format("{}: format 0 cannot keep {} apart: {} play on channel {}", song, players,
                       clash.players.size() == 2 ? "both" : "all", clash.channel + 1);
}

} // namespace tembrix
