/*
 * Turns uploaded bytes into a list of convertible songs and converts them on request. Open copies
 * the upload into an in-memory file store, tries it as a disk, and falls back to a single song
 * file. Whether a disk conversion was kept then decides how Convert and Warnings behave. The song
 * list built at the end of Open supplies the name put on each result.
 */
#include "web/page_input.h"

#include <filesystem>

#include "conversion/describe.h"
#include "conversion/disk_batch.h"
#include "conversion/disk_names.h"
#include "conversion/output_name.h"
#include "conversion/printable_text.h"

namespace tembrix {

namespace {

namespace fs = std::filesystem;

// A name the browser gave, as one name in a folder: what a folder upload
// nests is flattened, as the disk's files are all in its root.
std::string PlainName(const std::string& given) {
    const std::string name = fs::path(given).filename().string();
    // A path ending in a slash, such as "a/", has an empty filename, and ".." would point out of
    // the folder, so these become "file".
    return name.empty() || name == "." || name == ".." ? std::string("file") : name;
}

} // namespace

Expected<std::unique_ptr<PageInput>> PageInput::Open(const std::string& folderName, std::vector<UploadedFile> files) {
    // No files at all also counts as a folder, so front() is reached only when exactly one file
    // exists.
    const bool folder = files.size() != 1;
    const std::string location = folder ? PlainName(folderName) : PlainName(files.front().name);
    std::unique_ptr<PageInput> input(new PageInput(location));
    if (folder) input->files_.AddFolder(location);
    for (UploadedFile& file : files)
        input->files_.AddFile(folder ? location + "/" + PlainName(file.name) : location, std::move(file.bytes));
    // An image that fails to open must report the disk's error; without this flag it would be
    // tried as a song file.
    const bool image = !folder && LooksLikeDiskImage(input->files_, location);

    Expected<OpenedDisk> disk = OpenedDisk::Open(input->files_, location);
    if (disk || folder || image) {
        if (!disk) return Fail(disk.error());
        input->disk_.emplace(std::move(*disk));
        Expected<DiskConversion> conversion = input->disk_->Songs();
        if (!conversion) return Fail(conversion.error());
        input->conversion_.emplace(std::move(*conversion));
        for (const PlannedSong& song : PlanSongs(input->conversion_->Songs()))
            input->songs_.push_back({song.slot.slotIndex, PrintableText(song.slot.name), song.fileName});
        return input;
    }
    // A song file is known by converting it: what is not one says so here.
    if (const ConversionResult song = input->Convert(-1, {}); !song) return Fail(song.error());
    const std::string stem = fs::path(location).stem().string();
    input->songs_.push_back({-1, PrintableText(stem), SafeFolderName(stem) + ".mid"});
    return input;
}

std::string PageInput::Form() const {
    return disk_ ? disk_->Form() : std::string("song file");
}

std::vector<std::string> PageInput::Warnings() const {
    return conversion_ ? DescribeWarnings(*conversion_) : std::vector<std::string>{};
}

std::string PageInput::ArchiveName() const {
    const fs::path path(location_);
    // A folder "set.v2" keeps its whole name, where stem() would cut it to "set"; an image
    // "demo.img" becomes "demo".
    return SafeFolderName(disk_ && disk_->Form() == "folder" ? location_ : path.stem().string()) + ".zip";
}

ConversionResult PageInput::Convert(int slot, MidiForm form) const {
    NoProgress quiet;
    ConversionResult result = conversion_ ? conversion_->Convert(quiet, {}, slot, Destination::Memory(form))
                                          : ConvertSongFile(files_, quiet, {}, location_, Destination::Memory(form));
    if (result) {
        // A slot absent from the list keeps the destination the conversion gave it.
        for (const PageSong& song : songs_)
            if (song.slot == slot) result->destination = song.outcome;
    }
    return result;
}

std::vector<std::string> ConversionMessages(const ConversionResult& result) {
    if (!result) return {Describe(result.error())};
    std::vector<std::string> messages;
    if (std::string damage = DescribeDamage(*result); !damage.empty()) messages.push_back(std::move(damage));
    messages.insert(messages.end(), result->warnings.begin(), result->warnings.end());
    return messages;
}

} // namespace tembrix
