/*
 * Groups the KryoFlux stream files of a zip archive into sets and hands the first set to
 * OpenKryoFluxSet. The check and the opening rest on the same grouping of names. Each StreamFile
 * carries a function that inflates its entry only when called.
 */
#include "disk/zipped_stream_set.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "disk/kryoflux_set.h"
#include "disk/zip_archive.h"

namespace tembrix {

namespace {

// The stream files of the archive, by set, each with its name in the archive.
std::map<std::string, std::vector<std::pair<std::string, StreamFileName>>>
SetsOf(std::span<const std::uint8_t> packed) {
    std::map<std::string, std::vector<std::pair<std::string, StreamFileName>>> sets;
    const Expected<std::vector<std::string>> names = ZipFileNames(packed);
    // An unreadable central directory gives no sets, so the check says false and the opening
    // passes on an empty list.
    if (!names) return sets;
    for (const std::string& name : *names) {
        // Only the part after the last slash is parsed; the folder goes into the key, so equal set
        // names in two folders stay apart.
        const std::size_t slash = name.find_last_of('/');
        if (std::optional<StreamFileName> place =
                ParseStreamFileName(slash == std::string::npos ? name : name.substr(slash + 1)))
            sets[name.substr(0, slash == std::string::npos ? 0 : slash + 1) + place->set].emplace_back(name, *place);
    }
    return sets;
}

} // namespace

bool HoldsStreamSet(std::span<const std::uint8_t> packed) {
    return !SetsOf(packed).empty();
}

Expected<std::unique_ptr<ImageReader>> OpenZippedStreamSet(std::vector<std::uint8_t> packed) {
    // Shared by the functions below, which keep the archive alive after this returns.
    const auto zip = std::make_shared<const std::vector<std::uint8_t>>(std::move(packed));
    auto sets = SetsOf(*zip);
    if (sets.empty()) return OpenKryoFluxSet({});
    std::vector<StreamFile> files;
    for (const auto& [name, place] : sets.begin()->second)
        files.push_back({place.cylinder, place.head, [zip, entry = name]() -> std::optional<std::vector<std::uint8_t>> {
                             Expected<std::vector<std::uint8_t>> bytes = UnzipNamedFile(*zip, entry);
                             if (!bytes) return std::nullopt;
                             return std::move(*bytes);
                         }});
    return OpenKryoFluxSet(std::move(files));
}

} // namespace tembrix
