/*
 * Describes every song of a disk by converting it to MIDI in memory and measuring the bytes.
 * InfoOfDisk opens the songs, Figures converts them one after another, and Table or WriteJson
 * shows the same list of figures. A song that fails to convert stays in the list, with its reason
 * in place of its figures.
 */
#include "cli/disk_info.h"

#include <fmt/format.h>

#include "cli/disk_songs.h"
#include "cli/disk_text.h"
#include "cli/interrupt_guard.h"
#include "cli/json_document.h"
#include "cli/path_text.h"
#include "cli/rounded_number.h"
#include "cli/song_report.h"
#include "cli/text_table.h"
#include "conversion/describe.h"
#include "conversion/disk_names.h"
#include "conversion/printable_text.h"

namespace tembrix {

namespace {

using Json = nlohmann::ordered_json;

// Both optional parts can be filled at once: a damaged song that still converts has its figures
// and a description of the damage.
struct SongFigures {
    SongSlot slot;
    std::optional<MidiSummary> midi; // none when the song cannot be converted
    std::string damage;              // or why it cannot be converted
};

// The instrument tracks (1 to 8) with anything to play.
std::vector<int> TracksUsed(const MidiSummary& midi) {
    std::vector<int> used;
    // Entry 0 is passed over, and the index of each other entry is the track number shown.
    for (std::size_t i = 1; i < midi.tracks.size(); ++i)
        if (midi.tracks[i].channelEvents > 0) used.push_back(static_cast<int>(i));
    return used;
}

std::vector<SongFigures> Figures(const CliContext& context, const DiskConversion& songs) {
    std::vector<SongFigures> figures;
    for (const SongSlot& slot : songs.Songs()) {
        SongFigures song{slot, {}, {}};
        const ConversionResult result =
            songs.Convert(context.progress, context.stop, slot.slotIndex, Destination::Memory());
        if (result) {
            song.midi = SummarizeMidi(result->midi);
            song.damage = DescribeDamage(result->damage, result->damagedFile);
        }
        // The conversion may fail, or succeed with bytes that cannot be summarized; both are
        // treated alike. `song.midi` is looked at only when `result` holds a value, since it was
        // set just above in that case.
        if (!result || !song.midi->problem.empty()) {
            song.damage =
                fmt::format("cannot be converted: {}", result ? song.midi->problem : Describe(result.error()));
            // Drops the summary of unreadable bytes, so that a filled `midi` means figures that
            // can be shown.
            song.midi.reset();
            context.Warning(fmt::format("{}: {} {}", songs.Location(), DescribeSlot(slot), song.damage));
        }
        figures.push_back(std::move(song));
    }
    return figures;
}

TextTable Table(const std::vector<SongFigures>& figures) {
    using Align = TextTable::Align;
    TextTable table({{"SLOT", Align::Right},
                     {"NAME"},
                     {"BARS", Align::Right},
                     {"SECONDS", Align::Right},
                     {"TEMPO", Align::Right},
                     {"TRACKS"},
                     {"DAMAGE"}});
    for (const SongFigures& song : figures) {
        std::vector<std::string> cells = {std::to_string(song.slot.slotIndex), PrintableText(song.slot.name)};
        if (song.midi) {
            const MidiSummary& midi = *song.midi;
            std::string tracks;
            // Tracks 1, 3 and 8 become "1,3,8"; a song that plays nothing gets "-" below.
            for (const int track : TracksUsed(midi)) tracks += (tracks.empty() ? "" : ",") + std::to_string(track);
            cells.insert(cells.end(), {RoundedNumber(BarsAt(midi, midi.lengthTicks), 2),
                                       RoundedNumber(SecondsAt(midi, midi.lengthTicks), 2),
                                       RoundedNumber(Bpm(BaseTempo(midi)), 2), tracks.empty() ? "-" : tracks});
        } else {
            // Stand for bars, seconds, tempo and tracks, so that the row keeps the seven cells of
            // the header.
            cells.insert(cells.end(), {"-", "-", "-", "-"});
        }
        cells.push_back(song.damage.empty() ? "none" : PrintableText(song.damage));
        table.Add(std::move(cells));
    }
    return table;
}

void WriteJson(std::ostream& out, const OpenedDisk& disk, const std::vector<SongFigures>& figures) {
    Json document = JsonDocument();
    document["disk"] = PathAsUtf8(disk.Location());
    document["warning"] = MessageOrNull(DescribeDiskWarning(disk.Warnings(), disk.Location()));
    // An ordered_json keeps its members in a vector, so adding another key to `document` after
    // this could leave the reference dangling. Keep "songs" the last key, or add others before it.
    Json& songs = document["songs"] = Json::array();
    for (const SongFigures& song : figures) {
        // A default-built Json is null, so a song without figures still has every key, with null
        // for length, base tempo and tracks.
        const bool read = song.midi.has_value();
        songs.push_back({{"slot", song.slot.slotIndex},
                         {"name", DiskTextAsUtf8(song.slot.name)},
                         {"file", PathAsUtf8(SongFileNameOf(song.slot.slotIndex))},
                         {"length", read ? LengthJson(*song.midi) : Json()},
                         {"base_tempo", read ? BaseTempoJson(*song.midi) : Json()},
                         {"tracks_used", read ? Json(TracksUsed(*song.midi)) : Json()},
                         {"damage", MessageOrNull(song.damage)}});
    }
    ::tembrix::WriteJson(out, document);
}

} // namespace

// Songs that cannot be converted do not change the exit status: each is warned about and shown,
// and the run still ends in kExitOk.
int InfoOfDisk(const CliContext& context, const OpenedDisk& disk, bool json) {
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, disk);
    if (!songs) return kExitUnusable;
    ClearInterrupt();
    const std::vector<SongFigures> figures = Figures(context, *songs);
    if (json)
        WriteJson(context.out, disk, figures);
    else
        Table(figures).Write(context.out, context.outIsTerminal);
    return kExitOk;
}

} // namespace tembrix
