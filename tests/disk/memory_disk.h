/*
 * Stores files in a map keyed by the lower-cased name, so Put and ReadFile meet whatever case each
 * caller uses, and a second Put under the same name replaces the first. Reading an unknown name
 * fails with NoSuchFile and the name as asked.
 */
#pragma once

#include <map>
#include <string>

#include "disk/ascii_case.h"
#include "disk/disk_source.h"

namespace tembrix {

// A disk whose root files live in memory, looked up by lower-case name.
class MemoryDisk final : public DiskSource {
public:
    void Put(std::string_view name, std::vector<std::uint8_t> bytes) {
        files_[AsciiLower(name)] = DiskFile{std::move(bytes), {}, {}};
    }

    Expected<DiskFile> ReadFile(std::string_view name) override {
        const auto found = files_.find(AsciiLower(name));
        if (found == files_.end()) return Fail({ErrorKind::NoSuchFile, location_, 0, std::string(name)});
        return found->second;
    }
    // Empty, as for a file inside an image.
    std::string HostPath(std::string_view) override { return {}; }
    const std::string& Location() const override { return location_; }

private:
    std::map<std::string, DiskFile> files_;
    std::string location_ = "memory";
};

} // namespace tembrix
