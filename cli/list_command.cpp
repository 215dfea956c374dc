#include "cli/list_command.h"

#include <algorithm>
#include <iomanip>
#include <memory>

#include <fmt/format.h>

#include "cli/disk_songs.h"
#include "cli/disk_text.h"
#include "cli/input_kind.h"
#include "cli/json_document.h"
#include "cli/path_text.h"
#include "conversion/describe.h"
#include "conversion/printable_text.h"
#include "disk/song_list.h"

namespace tembrix {

namespace {

struct ListOptions {
    std::string disk;
    bool json = false;
};

struct ListedSong {
    UsedSlot slot;
    std::string file;
    std::string damage;  // also when the song cannot be read at all
};

// Each song is read too, so that a list warns of the songs that will not
// convert whole.
std::vector<ListedSong> CheckSongs(const CliContext& context, DiskSource& disk, const std::vector<UsedSlot>& slots) {
    std::vector<ListedSong> songs;
    for (const UsedSlot& slot : slots) {
        ListedSong song{slot, ShownSongFileName(disk, slot.slotIndex), {}};
        if (const Expected<DiskFile> file = disk.ReadFile(SongFileName(slot.slotIndex)); !file)
            song.damage = fmt::format("cannot be read: {}", Describe(file.error()));
        else if (!file->damage.empty())
            song.damage = fmt::format("damaged: {}", file->damage);
        if (!song.damage.empty())
            context.Warning(fmt::format("{}: {} {}", disk.Location(), DescribeSlot(slot), song.damage));
        songs.push_back(std::move(song));
    }
    return songs;
}

void WriteTable(std::ostream& out, const std::vector<ListedSong>& songs) {
    std::size_t nameWidth = 4;
    for (const ListedSong& song : songs) nameWidth = std::max(nameWidth, PrintableText(song.slot.name).size());
    out << "SLOT  " << std::left << std::setw(static_cast<int>(nameWidth)) << "NAME" << "  FILE\n";
    for (const ListedSong& song : songs)
        out << std::right << std::setw(4) << song.slot.slotIndex << "  " << std::left
            << std::setw(static_cast<int>(nameWidth)) << PrintableText(song.slot.name) << "  " << song.file << '\n';
}

void WriteTabSeparated(std::ostream& out, const std::vector<ListedSong>& songs) {
    for (const ListedSong& song : songs)
        out << song.slot.slotIndex << '\t' << PrintableText(song.slot.name) << '\t' << song.file << '\n';
}

void WriteListJson(std::ostream& out, const DiskSource& disk, const std::vector<ListedSong>& songs) {
    nlohmann::ordered_json document = JsonDocument();
    document["disk"] = PathAsUtf8(disk.Location());
    document["warning"] = MessageOrNull(disk.Warning());
    document["songs"] = nlohmann::ordered_json::array();
    for (const ListedSong& song : songs)
        document["songs"].push_back({{"slot", song.slot.slotIndex},
                                     {"name", DiskTextAsUtf8(song.slot.name)},
                                     {"file", PathAsUtf8(song.file)},
                                     {"damage", MessageOrNull(song.damage)}});
    WriteJson(out, document);
}

int List(CliContext& context, const ListOptions& options) {
    Input input = OpenInput(options.disk, true);
    if (!input.disk) {
        context.Error(Describe(input.error));
        return kExitUnusable;
    }
    DiskSource& disk = *input.disk;
    const auto slots = ReadDiskSongs(context, disk);
    if (!slots) return kExitUnusable;
    const std::vector<ListedSong> songs = CheckSongs(context, disk, *slots);
    if (options.json)
        WriteListJson(context.out, disk, songs);
    else if (context.outIsTerminal && !songs.empty())
        WriteTable(context.out, songs);
    else
        WriteTabSeparated(context.out, songs);
    context.Detail(fmt::format("{}: {} songs", disk.Location(), songs.size()));
    return kExitOk;
}

} // namespace

std::function<int()> AddListCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<ListOptions>();
    CLI::App* command = app.add_subcommand("list", "List the songs of a disk: slot, name and song file");
    command->add_option("DISK", options->disk, "A folder, a disk image or a floppy device")->required();
    command->add_flag("--json", options->json, "Write JSON for scripts");
    return [&context, options] { return List(context, *options); };
}

} // namespace tembrix
