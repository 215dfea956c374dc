/*
 * Puts a host-facing object around an opened disk source and passes questions on to it. Open
 * builds one only when the source opened, so the methods use source_ unchecked; after a move the
 * old object has none and must not be asked. Nothing read is kept here: CheckSongFile and Songs go
 * back to the source on each call.
 */
#include "conversion/opened_disk.h"

#include <filesystem>

#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "engine/utf8_path.h"

namespace tembrix {

OpenedDisk::OpenedDisk(Platform& platform, std::unique_ptr<DiskSource> source)
    : platform_(&platform), source_(std::move(source)) {}

// Defaulted here and not in the header, where DiskSource is only declared: destroying the
// unique_ptr needs the complete type.
OpenedDisk::OpenedDisk(OpenedDisk&&) noexcept = default;
OpenedDisk& OpenedDisk::operator=(OpenedDisk&&) noexcept = default;
OpenedDisk::~OpenedDisk() = default;

Expected<OpenedDisk> OpenedDisk::Open(Platform& platform, const std::string& path) {
    Expected<std::unique_ptr<DiskSource>> source = OpenDisk(platform, path);
    if (!source) return Fail(source.error());
    return OpenedDisk(platform, std::move(*source));
}

const std::string& OpenedDisk::Location() const {
    return source_->Location();
}

std::string OpenedDisk::Form() const {
    return source_->Form();
}

DiskWarnings OpenedDisk::Warnings() const {
    return source_->Warnings();
}

SectorMap OpenedDisk::Sectors() const {
    return source_->Sectors();
}

std::string OpenedDisk::ShownSongFileName(int slotIndex) const {
    const std::string name = SongFileName(slotIndex);
    const std::string stored = source_->HostPath(name);
    return stored.empty() ? name : TextOf(PathOf(stored).filename());
}

Expected<SongFileState> OpenedDisk::CheckSongFile(int slotIndex) const {
    Expected<DiskFile> file = source_->ReadFile(SongFileName(slotIndex));
    if (!file) return Fail(file.error());
    return SongFileState{std::move(file->damage), std::move(file->storedName)};
}

Expected<DiskConversion> OpenedDisk::Songs() const {
    // The source lives on the heap, so moving this object does not move what the conversion was
    // given.
    return DiskConversion::Open(*platform_, *source_);
}

} // namespace tembrix
