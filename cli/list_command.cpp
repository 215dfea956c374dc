/*
 * Lists a disk's songs as a table or as JSON. AddListCommand registers the options and returns an
 * action; when run, it opens the disk, reads its slots, checks each song file and hands the
 * results to Table or WriteListJson. Damage is warned of in both forms, but the table has no
 * column for it. A damaged or unreadable song still ends in kExitOk; a disk that does not open, or
 * whose songs cannot be listed, gives kExitUnusable.
 */
#include "cli/list_command.h"

#include <memory>

#include <fmt/format.h>

#include "cli/disk_songs.h"
#include "cli/disk_text.h"
#include "cli/input_kind.h"
#include "cli/json_document.h"
#include "cli/path_text.h"
#include "cli/text_table.h"
#include "conversion/describe.h"
#include "conversion/printable_text.h"

namespace tembrix {

namespace {

struct ListOptions {
    std::string disk;
    bool json = false;
};

struct ListedSong {
    SongSlot slot;
    std::string file;
    std::string damage; // also when the song cannot be read at all
};

// Each song is read too, so that a list warns of the songs that will not
// convert whole.
std::vector<ListedSong> CheckSongs(const CliContext& context, const OpenedDisk& disk,
                                   const std::vector<SongSlot>& slots) {
    std::vector<ListedSong> songs;
    for (const SongSlot& slot : slots) {
        ListedSong song{slot, disk.ShownSongFileName(slot.slotIndex), {}};
        if (const Expected<SongFileState> file = disk.CheckSongFile(slot.slotIndex); !file)
            song.damage = fmt::format("cannot be read: {}", Describe(file.error()));
        else if (!file->damage.empty())
            song.damage = fmt::format("damaged: {}", DescribeDamage(file->damage, file->storedName));
        // Warnings go out while the songs are being checked, before the table or the document is
        // written.
        if (!song.damage.empty())
            context.Warning(fmt::format("{}: {} {}", disk.Location(), DescribeSlot(slot), song.damage));
        songs.push_back(std::move(song));
    }
    return songs;
}

TextTable Table(const std::vector<ListedSong>& songs) {
    TextTable table({{"SLOT", TextTable::Align::Right}, {"NAME"}, {"FILE"}});
    for (const ListedSong& song : songs)
        table.Add({std::to_string(song.slot.slotIndex), PrintableText(song.slot.name), song.file});
    return table;
}

// Song names are text from the disk while the location and file names are paths, so they take
// different conversions; WriteJson needs valid UTF-8 from both.
void WriteListJson(std::ostream& out, const OpenedDisk& disk, const std::vector<ListedSong>& songs) {
    nlohmann::ordered_json document = JsonDocument();
    document["disk"] = PathAsUtf8(disk.Location());
    document["warning"] = MessageOrNull(DescribeDiskWarning(disk.Warnings(), disk.Location()));
    // Made an array up front: without this, a disk with no songs would give a document with no
    // "songs" field.
    document["songs"] = nlohmann::ordered_json::array();
    for (const ListedSong& song : songs)
        document["songs"].push_back({{"slot", song.slot.slotIndex},
                                     {"name", DiskTextAsUtf8(song.slot.name)},
                                     {"file", PathAsUtf8(song.file)},
                                     {"damage", MessageOrNull(song.damage)}});
    WriteJson(out, document);
}

int List(CliContext& context, const ListOptions& options) {
    // Passing true means that an input without a disk has an error set, which the branch below
    // describes.
    Input input = OpenInput(options.disk, true);
    if (!input.disk) {
        context.Error(Describe(input.error));
        return kExitUnusable;
    }
    const OpenedDisk& disk = *input.disk;
    const auto slots = ReadDiskSongs(context, disk);
    if (!slots) return kExitUnusable;
    const std::vector<ListedSong> songs = CheckSongs(context, disk, *slots);
    if (options.json)
        WriteListJson(context.out, disk, songs);
    else
        Table(songs).Write(context.out, context.outIsTerminal);
    // The count includes damaged songs, since CheckSongs keeps an entry for each slot.
    context.Detail(fmt::format("{}: {} songs", disk.Location(), songs.size()));
    return kExitOk;
}

} // namespace

std::function<int()> AddListCommand(CLI::App& app, CliContext& context) {
    // CLI11 writes into these fields during parsing, after this function has returned, and the
    // action reads them later still. The action's copy of the pointer keeps them alive; the
    // context is held by reference and must outlive the action.
    auto options = std::make_shared<ListOptions>();
    CLI::App* command = app.add_subcommand("list", "List the songs of a disk: slot, name and song file");
    command->add_option("DISK", options->disk, "A folder, a disk image or a floppy device")->required();
    command->add_flag("--json", options->json, "Write JSON for scripts");
    return [&context, options] { return List(context, *options); };
}

} // namespace tembrix
