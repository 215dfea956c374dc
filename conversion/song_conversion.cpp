#include "conversion/song_conversion.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "conversion/describe.h"
#include "conversion/printable_text.h"
#include "conversion/resumed_file.h"
#include "conversion/song_kind.h"
#include "conversion/whole_stream.h"
#include "conversion/zero_sectors.h"
#include "disk/directory_file.h"
#include "disk/disk_source.h"
#include "disk/folder_disk.h"
#include "disk/song_list.h"
#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "engine/file_byte_source.h"
#include "engine/progress_observer.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

Error Named(Error error, const std::string& path) {
    error.path = path;
    return error;
}

ConversionReport Reported(const std::string& songName, std::string destination, const ConvertedSong& converted,
                          std::vector<std::uint8_t> midi) {
    ConversionReport report{songName, std::move(destination), converted.cancelled, converted.damage,
                            {},       std::move(midi)};
    for (const PortClash& clash : converted.portClashes) report.warnings.push_back(DescribePortClash(songName, clash));
    return report;
}

// The steps every conversion shares once its song is at hand: the
// destination opened past the guard, the song converted, the file put in place.
ConversionResult ConvertInto(Platform& platform, ProgressObserver& progress, StopToken stop, ByteSource& source,
                             std::uint64_t size, const std::string& songName, const std::string& title,
                             const Destination& wanted, const std::vector<FileIdentity>& guarded) {
    if (Expected<void> checked = CheckSong(source, size); !checked) return Fail(Named(checked.error(), songName));
    if (wanted.inMemory) {
        MemoryByteSink sink(std::numeric_limits<std::size_t>::max(), ByteSink::Buffering::Held);
        const ConvertResult converted = ConvertSong(progress, stop, source, size, sink, wanted.form, title);
        if (!converted) return Fail(converted.error());
        return Reported(songName, {}, *converted, sink.TakeBytes());
    }
    if (wanted.resumes) {
        ConversionResult inMemory = ConvertInto(platform, progress, stop, source, size, songName, title,
                                                Destination::Memory(wanted.form), guarded);
        if (!inMemory) return inMemory;
        inMemory->destination = wanted.path;
        if (inMemory->cancelled) return inMemory;
        return PlaceResumed(platform, std::move(*inMemory), wanted, guarded, stop);
    }
    Expected<DestinationFile> destination = DestinationFile::Open(platform, wanted.path, wanted.policy, guarded);
    if (!destination) return Fail(destination.error());
    if (destination->WritesStraightThrough()) {
        // A pipe cannot be written at offsets as a file is made, nor can a
        // descriptor the shell opened, which may not stand at its start.
        ConversionResult made = ConvertInto(platform, progress, stop, source, size, songName, title,
                                            Destination::Memory(wanted.form), guarded);
        if (!made) return made;
        if (Expected<void> written = destination->WriteAndCommit(made->midi, stop); !written)
            return Fail(written.error());
        made->destination = wanted.path;
        made->midi.clear();
        return made;
    }

    FileByteSink sink(destination->File());
    const ConvertResult converted = ConvertSong(progress, stop, source, size, sink, wanted.form, title);
    if (!converted) {
        Error error = Named(converted.error(), wanted.path);
        error.detail = destination->WhatFailureLeaves();
        destination->Discard();
        return Fail(std::move(error));
    }
    // A cancelled conversion keeps what it wrote, each chunk closed, unless
    // that would take the place of a file that was there: that file stays.
    if (converted->cancelled && destination->Replaces()) {
        destination->Discard();
        return Reported(songName, {}, *converted, {});
    }
    if (Expected<void> placed = destination->Commit(); !placed) return Fail(placed.error());
    return Reported(songName, wanted.path, *converted, {});
}

// The slot as the directory lists it; one without a name when it does not.
SongSlot ListedSlot(const std::vector<SongSlot>& songs, int slotIndex) {
    const auto slot = std::find_if(songs.begin(), songs.end(),
                                   [slotIndex](const SongSlot& used) { return used.slotIndex == slotIndex; });
    return slot != songs.end() ? *slot : SongSlot{slotIndex, {}};
}

// A song's name without a directory to give one: its file's, less the extension.
std::string FileTitle(const std::string& path) {
    return TextOf(PathOf(path).stem());
}

// A song file the disk could not give, named as the song, which names the
// disk too. A missing one keeps the disk as context, its file name as detail.
Error Unreadable(Error error, const std::string& songName) {
    if (error.kind == ErrorKind::NoSuchFile) {
        error.systemError = ENOENT;
        error.context = error.path;
    } else {
        error.context.clear();
    }
    error.kind = ErrorKind::FileUnreadable;
    error.path = songName;
    return error;
}

// Whether a song file given alone is, under whatever name, the directory
// file of the folder it was found in, or of the folder a link leads to.
bool IsDirectoryFileOfItsFolder(Platform& platform, const std::string& songPath, const FileIdentity& song) {
    namespace fs = std::filesystem;
    const fs::path resolved = PathOf(platform.Resolve(songPath).value);
    for (const fs::path& path : {PathOf(songPath), resolved}) {
        if (path.empty()) continue;
        FolderDisk folder(platform, path.has_parent_path() ? TextOf(path.parent_path()) : ".");
        if (IsOneOf(song, IdentityOf(platform, folder.HostPath(kDirectoryFileName)))) return true;
    }
    return false;
}

// Refuses what is plainly not a song, before anything is written.
Expected<void> CheckSongFile(ByteSource& source, std::uint64_t size, const std::string& fileName,
                             bool isDirectoryFile) {
    std::array<std::uint8_t, kSongKindBytes> first{};
    const std::size_t got =
        source.ReadAt(0, std::span(first).first(static_cast<std::size_t>(std::min<std::uint64_t>(size, first.size()))));
    return CheckSongKind(std::span(first).first(got), fileName, isDirectoryFile);
}

// A song file given alone, by its path or on a descriptor.
struct GivenSong {
    std::string name;  // as messages name it
    std::string path;  // empty for a descriptor that came without one
    std::string title; // empty when it has no name to give
    FileIdentity identity{};
    bool isDirectoryFile = false;
    bool stream = false; // read whole, from a pipe or the like
};

// A path such as /dev/fd/63 names no song.
std::string TitleOf(Platform& platform, const std::string& path) {
    return platform.DescriptorNamed(path) >= 0 ? std::string() : FileTitle(path);
}

ConversionResult ConvertGiven(Platform& platform, ProgressObserver& progress, StopToken stop, ByteSource& source,
                              std::uint64_t size, const GivenSong& song, const Destination& destination) {
    const std::string fileName = TextOf(PathOf(song.path).filename());
    if (Expected<void> kind = CheckSongFile(source, size, fileName, song.isDirectoryFile); !kind) {
        Error error = Named(kind.error(), song.name);
        // A stream cannot be opened as a disk: no word of --song or --all.
        if (song.stream) error.context = song.name;
        return Fail(std::move(error));
    }
    ConversionResult result =
        ConvertInto(platform, progress, stop, source, size, song.name, song.title, destination, {song.identity});
    if (result) {
        const DamageList zeros = ZeroSectors(source, size);
        result->damage.insert(result->damage.begin(), zeros.begin(), zeros.end());
    }
    if (!result && result.error().kind == ErrorKind::DestinationIsInput) {
        Error error = result.error();
        error.kind = ErrorKind::DestinationIsSong;
        error.context = song.path;
        return Fail(std::move(error));
    }
    return result;
}

// A stream has no size to ask for and cannot be read twice: it is read
// whole first, as far as a disk's file may go.
ConversionResult ConvertStream(Platform& platform, ProgressObserver& progress, StopToken stop, OpenFile& stream,
                               GivenSong song, const Destination& destination) {
    const Expected<std::vector<std::uint8_t>> bytes = ReadWholeStream(stream, kMaxDiskFileBytes, stop);
    if (!bytes && bytes.error().systemError == EINTR) return ConversionReport{song.name, {}, true, {}, {}, {}};
    if (!bytes) return Fail(Named(bytes.error(), song.name));
    if (const SystemResult<FileInfo> info = stream.Info(); info) song.identity = info.value.identity;
    song.stream = true;
    MemoryByteSource source(*bytes);
    return ConvertGiven(platform, progress, stop, source, bytes->size(), song, destination);
}

} // namespace

ConversionResult ConvertSongFile(Platform& platform, ProgressObserver& progress, StopToken stop,
                                 const std::string& songPath, const Destination& destination) {
    GivenSong song{songPath, songPath, TitleOf(platform, songPath)};
    const SystemResult<FileInfo> info = platform.Status(songPath, true);
    if (info && info.value.kind != FileKind::Regular && info.value.kind != FileKind::Folder) {
        SystemResult<std::unique_ptr<OpenFile>> stream = platform.OpenForReading(songPath, {});
        // Waiting for a pipe's writer, interrupted by a signal that stops the run.
        if (!stream && stream.error == EINTR && stop.StopRequested())
            return ConversionReport{song.name, {}, true, {}, {}, {}};
        if (!stream) return Fail({ErrorKind::SongUnreadable, songPath, stream.error});
        return ConvertStream(platform, progress, stop, *stream.value, std::move(song), destination);
    }
    FileByteSource source;
    if (Expected<void> opened = source.Open(platform, songPath); !opened) return Fail(opened.error());
    song.identity = source.Identity();
    song.isDirectoryFile = IsDirectoryFileOfItsFolder(platform, songPath, song.identity);
    return ConvertGiven(platform, progress, stop, source, source.Size(), song, destination);
}

ConversionResult ConvertSongStream(Platform& platform, ProgressObserver& progress, StopToken stop, int fd,
                                   const std::string& songName, const Destination& destination) {
    SystemResult<std::unique_ptr<OpenFile>> stream = platform.OpenDescriptor(fd);
    if (!stream) return Fail({ErrorKind::SongUnreadable, songName, stream.error});
    return ConvertStream(platform, progress, stop, *stream.value, {songName, {}, {}}, destination);
}

Expected<DiskConversion> DiskConversion::Open(Platform& platform, DiskSource& disk) {
    DiskConversion conversion(platform, disk);
    conversion.warnings_ = disk.Warnings();
    const Expected<DiskFile> directory = disk.ReadFile(kDirectoryFileName);
    if (!directory) {
        // A directory file that is there but unreadable is said as such.
        Error error = directory.error();
        if (error.kind == ErrorKind::NoSuchFile) error.kind = ErrorKind::NoDirectoryFile;
        return Fail(std::move(error));
    }
    if (!directory->damage.empty())
        conversion.warnings_.push_back({.kind = DiskWarningKind::DirectoryFileDamaged,
                                        .damage = directory->damage,
                                        .file = directory->storedName});
    for (UsedSlot& used : ListUsedSlots(directory->bytes))
        conversion.songs_.push_back({used.slotIndex, std::move(used.name)});

    const auto guard = [&](const std::string& path) {
        for (const FileIdentity& identity : IdentityOf(platform, path)) conversion.guarded_.push_back(identity);
    };
    guard(disk.Location());
    conversion.directoryFile_ = IdentityOf(platform, disk.HostPath(kDirectoryFileName));
    conversion.guarded_.insert(conversion.guarded_.end(), conversion.directoryFile_.begin(),
                               conversion.directoryFile_.end());
    for (const SongSlot& slot : conversion.songs_) guard(disk.HostPath(SongFileName(slot.slotIndex)));
    return conversion;
}

ConversionResult DiskConversion::Convert(ProgressObserver& progress, StopToken stop, int slotIndex,
                                         const Destination& destination) const {
    const std::string songName = SongName(slotIndex);
    const std::string fileName = SongFileName(slotIndex);
    const std::vector<FileIdentity> songFile = IdentityOf(*platform_, disk_->HostPath(fileName));
    std::vector<FileIdentity> guarded = guarded_;
    guarded.insert(guarded.end(), songFile.begin(), songFile.end());

    const Expected<DiskFile> song = disk_->ReadFile(fileName);
    if (!song) return Fail(Unreadable(song.error(), songName));
    MemoryByteSource source(song->bytes);
    const bool isDirectoryFile = !songFile.empty() && IsOneOf(songFile.front(), directoryFile_);
    if (Expected<void> kind = CheckSongFile(source, song->bytes.size(), fileName, isDirectoryFile); !kind) {
        Error error = Named(kind.error(), songName);
        error.context = disk_->Location();
        return Fail(std::move(error));
    }
    const std::string listedName = ListedSlot(songs_, slotIndex).name;
    const std::string title = listedName.empty() ? FileTitle(fileName) : listedName;
    ConversionResult result =
        ConvertInto(*platform_, progress, stop, source, song->bytes.size(), songName, title, destination, guarded);
    if (!result) {
        Error failure = result.error();
        if (failure.kind == ErrorKind::DestinationIsInput) failure.context = disk_->Location();
        return Fail(std::move(failure));
    }
    DamageList found = song->damage;
    if (!ExplainsZeros(found)) {
        const DamageList zeros = ZeroSectors(song->bytes);
        found.insert(found.end(), zeros.begin(), zeros.end());
    }
    if (!found.empty()) result->damage.insert(result->damage.begin(), found.begin(), found.end());
    result->recovered = song->recovered;
    if (!found.empty() || !song->recovered.empty())
        result->damagedFile = song->storedName.empty() ? fileName : song->storedName;
    return result;
}

std::vector<FileIdentity> DiskConversion::GuardedFor(int slotIndex) const {
    std::vector<FileIdentity> guarded = guarded_;
    for (const FileIdentity& file : IdentityOf(*platform_, disk_->HostPath(SongFileName(slotIndex))))
        guarded.push_back(file);
    return guarded;
}

const std::string& DiskConversion::Location() const {
    return disk_->Location();
}

std::string DiskConversion::SongName(int slotIndex) const {
    return fmt::format("{} {}", disk_->Location(), DescribeSlot(ListedSlot(songs_, slotIndex)));
}

std::string DescribeSlot(const SongSlot& slot) {
    if (slot.name.empty()) return fmt::format("slot {} ({})", slot.slotIndex, SongFileName(slot.slotIndex));
    return fmt::format("slot {} \"{}\" ({})", slot.slotIndex, PrintableText(slot.name), SongFileName(slot.slotIndex));
}

} // namespace tembrix
