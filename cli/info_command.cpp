#include "cli/info_command.h"

#include <memory>
#include <string>

#include "cli/disk_song_conversion.h"
#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/song_report.h"
#include "disk/song_list.h"
#include "engine/byte_sink.h"
#include "engine/convert.h"
#include "engine/file_byte_source.h"

namespace tembrix {

namespace {

struct InfoOptions {
    std::string input;
    std::string song;
    bool songGiven = false;
    bool json = false;
};

// The report comes from the bytes a conversion writes, so it tells what
// `convert` would write, not what the song claims.
int Report(CliContext& context, const InfoOptions& options, SongReport& report, ByteSource& source,
           std::uint64_t size, const std::string& songName, const std::string& diskDamage) {
    AbortRequested = 0;
    MemoryByteSink midi;
    const ConvertResult result = ConvertSong(context.statusWindow, source, size, midi);
    if (result.Failed()) {
        context.Error(DescribeResult(result, songName, "memory"));
        return kExitUnusable;
    }
    report.damage = DamageOf(DiskFile{{}, diskDamage}, result);
    report.midi = SummarizeMidi(midi.Bytes());
    if (!report.midi.problem.empty()) {
        context.Error("the conversion of " + songName + " wrote a file that cannot be read back: " + report.midi.problem);
        return kExitFailed;
    }
    if (options.json)
        WriteSongReportJson(context.out, report);
    else
        WriteSongReportText(context.out, report);
    return kExitOk;
}

int InfoOfSongFile(CliContext& context, const InfoOptions& options) {
    FileByteSource source;
    if (const int error = source.Open(options.input); error != 0) {
        ConvertResult unreadable;
        unreadable.outcome = ConvertOutcome::SourceUnreadable;
        unreadable.systemError = error;
        context.Error(DescribeResult(unreadable, options.input, {}));
        return kExitUnusable;
    }
    SongReport report;
    report.source = options.input;
    return Report(context, options, report, source, source.Size(), options.input, {});
}

int InfoOfDiskSong(CliContext& context, DiskSource& disk, const InfoOptions& options) {
    int exitCode = kExitOk;
    const auto chosen = ReadChosenSong(context, disk, options.song, exitCode);
    if (!chosen) return exitCode;
    SongReport report;
    report.source = disk.Location();
    report.slot = chosen->slot;
    MemoryByteSource source(chosen->file.bytes);
    return Report(context, options, report, source, chosen->file.bytes.size(), chosen->name, chosen->file.damage);
}

int Info(CliContext& context, const InfoOptions& options) {
    Input input = OpenInput(options.input, options.songGiven);
    if (input.kind == InputKind::SongFile) return InfoOfSongFile(context, options);
    if (!input.disk) {
        context.Error(input.error);
        return kExitUnusable;
    }
    if (!options.songGiven) {
        context.Error(options.input + " is a disk, not a song file: name a song with --song SLOT|NAME");
        return kExitUsage;
    }
    return InfoOfDiskSong(context, *input.disk, options);
}

} // namespace

std::function<int()> AddInfoCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Describe a song as its MIDI file will be: tempo, time signatures, tracks, length, damage");
    command->add_option("INPUT", options->input, "A song file (.sng), or a disk with --song")->required();
    CLI::Option* song =
        command->add_option("--song", options->song, "The song of the disk: its slot number (0-119) or its name");
    command->add_flag("--json", options->json, "Write JSON for scripts");
    return [&context, options, song] {
        options->songGiven = song->count() > 0;
        return Info(context, *options);
    };
}

} // namespace tembrix
