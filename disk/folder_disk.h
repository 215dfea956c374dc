#pragma once

#include <string>

#include "disk/disk_source.h"
#include "engine/platform_interface.h"

namespace tembrix {

// A mounted floppy or the files copied off one. Names match whatever the case
// stored on the disk: Linux shows FAT floppies in upper and in lower case. A
// file's sectors that hold the imager's bad-sector text are named as damage.
class FolderDisk final : public DiskSource {
public:
    FolderDisk(Platform& platform, std::string folder) : platform_(platform), folder_(std::move(folder)) {}

    Expected<DiskFile> ReadFile(std::string_view name) override;
    std::string HostPath(std::string_view name) override;
    const std::string& Location() const override { return folder_; }
    std::string Form() const override { return "folder"; }

private:
    Platform& platform_;
    std::string folder_;
};

} // namespace tembrix
