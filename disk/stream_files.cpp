/*
 * Finds the KryoFlux stream files that belong to one disk, starting from one of them or from a
 * folder. A folder's names are parsed and grouped by set, then the chosen set becomes a sorted
 * list whose files are read when an entry's `read` is called. Those readers hold the platform by
 * reference, so it must outlive the list.
 */
#include "disk/stream_files.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "disk/ascii_case.h"
#include "disk/file_image_reader.h"
#include "disk/image_form.h"
#include "disk/kryoflux_stream.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

std::optional<std::vector<std::uint8_t>> ReadStreamFile(Platform& platform, const std::string& path) {
    auto file = FileImageReader::Open(platform, path);
    // The size is tested before the buffer is allocated, so an oversized file costs no memory to
    // match.
    if (!file || (*file)->Size() > kMaxTrackFileBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>((*file)->Size()));
    if (!(*file)->ReadAt(0, bytes)) return std::nullopt;
    return bytes;
}

// The stream files in `folder` by set, each set's files by name.
std::map<std::string, std::vector<std::pair<std::string, StreamFileName>>>
SetsIn(Platform& platform, const std::string& folder, bool& directoryFile) {
    std::map<std::string, std::vector<std::pair<std::string, StreamFileName>>> sets;
    for (const std::string& name : platform.ListFolder(folder).value) {
        // Only ever set to true here, so the caller has to start it at false.
        if (EqualsIgnoringAsciiCase(name, "mc500dir.tnb")) directoryFile = true;
        if (std::optional<StreamFileName> place = ParseStreamFileName(name))
            sets[place->set].emplace_back(JoinPath(folder, name), std::move(*place));
    }
    return sets;
}

std::vector<StreamFile> FilesOf(Platform& platform, std::vector<std::pair<std::string, StreamFileName>> named) {
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StreamFile> files;
    // Each reader keeps its own copy of the path, because `named` is gone once this returns.
    for (const auto& [path, place] : named)
        files.push_back(
            {place.cylinder, place.head, [&platform, file = path] { return ReadStreamFile(platform, file); }});
    return files;
}

} // namespace

std::vector<StreamFile> StreamFilesBeside(Platform& platform, const std::string& path) {
    const std::filesystem::path given = PathOf(path);
    const std::optional<StreamFileName> place = ParseStreamFileName(TextOf(given.filename()));
    if (!place) return {};
    bool directoryFile = false;
    // A bare file name has no parent path, so the current folder is listed.
    auto sets = SetsIn(platform, given.has_parent_path() ? TextOf(given.parent_path()) : ".", directoryFile);
    return FilesOf(platform, std::move(sets[place->set]));
}

std::vector<StreamFile> StreamFilesIn(Platform& platform, const std::string& folder) {
    bool directoryFile = false;
    auto sets = SetsIn(platform, folder, directoryFile);
    if (directoryFile || sets.empty()) return {};
    // The map is ordered by set name, and a set enters it only along with a file, so front() below
    // has an element.
    std::vector<StreamFile> files = FilesOf(platform, std::move(sets.begin()->second));
    const std::optional<std::vector<std::uint8_t>> first = files.front().read();
    if (!first || !IsKryoFluxStream(*first)) return {};
    return files;
}

} // namespace tembrix
