// Any song names, as a disk may hold them: every file name made of them is a
// plain name inside the output folder, and the names of one disk differ; the
// same goes for the folders of disks so named.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_name.h"
#include "disk/ascii_case.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

namespace {

bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (const char c : name)
        if (c < 0x20 || c > 0x7E || c == '/' || c == '\\' || c == ':') return false;
    return name.back() != ' ' && name.back() != '.';
}

bool StaysInside(const std::string& name) {
    const std::filesystem::path folder = "/out/songs";
    const std::filesystem::path path = (folder / name).lexically_normal();
    return path.parent_path() == folder && path.filename() == name;
}

} // namespace

// Two bytes of slot number, then the song names, one a line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int slot = static_cast<std::int16_t>(data[0] | data[1] << 8);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::vector<std::string> names, folders;
    // A disk holds at most 120 songs.
    for (std::size_t start = 0; start <= text.size() && names.size() < 120;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // One slot for all, so that cleaned names can collide.
        names.push_back(SafeOutputName(slot, line));
        Require(IsPlainName(names.back()), "a song's file name is a plain, printable name");
        Require(StaysInside(names.back()), "a song's file name stays inside the output folder");
        // The same lines as the names of disks converted together.
        folders.push_back(SafeFolderName(line));
        Require(IsPlainName(folders.back()) && StaysInside(folders.back()) && folders.back().front() != '.',
                "a disk's folder is a plain, visible name inside the output folder");
        start = end + 1;
    }
    std::set<std::string> folderSeen;
    for (const std::string& folder : UniqueFolderNames(folders))
        Require(IsPlainName(folder) && folderSeen.insert(AsciiLower(folder)).second,
                "no two disks share a folder, whatever the case");

    const std::vector<std::string> unique = UniqueOutputNames(names);
    Require(unique.size() == names.size(), "every song keeps a name");
    std::set<std::string> seen;
    for (const std::string& name : unique) {
        Require(IsPlainName(name) && StaysInside(name), "a renamed file is still a plain name inside the folder");
        Require(seen.insert(AsciiLower(name)).second, "no two songs of a disk share a name, whatever the case");
    }
    return 0;
}
