/*
 * Renders the songs of a disk into a folder as one batch. The disk is opened, its songs read and
 * the folder prepared before any rendering, so a failure there ends the run with one message.
 * RunDiskBatch then takes the planned names, gets each song's bytes from the render lambda and
 * tells RenderWords how it went; the outcomes are tallied into the summary and the exit status.
 */
#include "cli/render_all.h"

#include <fmt/format.h>

#include "cli/conversion_words.h"
#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "cli/play_position.h"
#include "cli/progress_line.h"
#include "cli/sound_words.h"
#include "conversion/describe.h"
#include "conversion/disk_batch.h"
#include "conversion/native_platform.h"
#include "sound/song_synth.h"

namespace tembrix {

namespace {

// Says each song as it ends, and shows the one being rendered.
class RenderWords final : public BatchObserver {
public:
    explicit RenderWords(const CliContext& context)
        : context_(context), progress_(context.err, context.ShowsProgress()) {}

    void SongStarted(std::size_t index, std::size_t count, const PlannedSong& song) override {
        // index counts from 0: the first of 12 songs shows as [1/12].
        progress_.Show(fmt::format("[{}/{}] {}", index + 1, count, song.fileName));
    }

    void SongEnded(const SongOutcome& outcome) override {
        // The progress line goes first, or the message below would be written onto the end of it.
        progress_.Clear();
        if (outcome.error) {
            context_.Error(outcome.error->kind == ErrorKind::SynthUnavailable ? SoundMessage(*outcome.error)
                                                                              : CliMessage(*outcome.error));
            return;
        }
        // A cancelled song carries no error, so it needs its own test; without it the song would
        // be reported as written.
        if (outcome.fate == SongFate::Cancelled) {
            context_.Error(fmt::format("interrupted: {} was not written", outcome.path));
            return;
        }
        // Damage is only a warning: the song is still reported as written or unchanged.
        if (const std::string damage = DescribeDamage(outcome.report); !damage.empty()) context_.Warning(damage);
        context_.Detail(
            fmt::format("{} {}", outcome.fate == SongFate::Unchanged ? "unchanged" : "wrote", outcome.path));
    }

private:
    const CliContext& context_;
    ProgressLine progress_;
};

} // namespace

int RenderWholeDisk(CliContext& context, const std::string& diskPath, const std::string& folder, AudioFormat format,
                    bool force, const std::string& soundFont) {
    Input input = OpenInput(diskPath, true);
    if (!input.disk) {
        context.Error(Describe(input.error));
        return kExitUnusable;
    }
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, *input.disk);
    if (!songs) return kExitUnusable;
    const Expected<BatchFolder> usable = PrepareBatchFolder(NativePlatform(), folder, diskPath, false, false);
    if (!usable) {
        context.Error(Describe(usable.error()));
        return kExitUnusable;
    }

    // Has three results: an error, an empty optional when the rendering was cancelled, or the
    // whole audio file in memory. A synth is opened on one song's MIDI data, so each call opens a
    // new one.
    const SongFileMaker render =
        [&](const ConversionReport& song) -> Expected<std::optional<std::vector<std::uint8_t>>> {
        Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(song.midi, soundFont);
        if (!synth) return Fail(synth.error());
        Expected<RenderedAudio> rendered = RenderAudio(**synth, format, context.stop);
        if (!rendered) return Fail(rendered.error());
        if (rendered->cancelled) return std::optional<std::vector<std::uint8_t>>();
        return std::optional(std::move(rendered->bytes));
    };
    ClearInterrupt();
    std::vector<SongOutcome> outcomes;
    {
        // The guard is declared before the words, so the progress line is wiped while interrupts
        // are still guarded, and both are gone before the summary is printed.
        const InterruptGuard interrupts;
        RenderWords words(context);
        outcomes = RunDiskBatch(context.progress, context.stop, *songs, PlanSongs(songs->Songs(), ExtensionOf(format)),
                                *usable, BatchRules{force, false}, words, render);
    }
    const BatchTally tally = TallyOf(outcomes);
    // Read once, so that the summary and the exit status tell the same story even if a signal
    // comes between them.
    const bool interrupted = context.stop.StopRequested();
    if (!context.Quiet())
        context.out << fmt::format("{}: {}{}\n", folder, DescribeTally(tally, "rendered"),
                                   interrupted ? ", interrupted" : "");
    // An interruption outranks failed songs: with 2 failed and 5 skipped, the status is that of
    // the interruption.
    if (interrupted) {
        context.Error(fmt::format("interrupted: {} not rendered; the same command again finishes the job",
                                  DescribeCount(static_cast<std::uint64_t>(tally.skipped), "song")));
        return InterruptedExitStatus();
    }
    // A kept file counts against the run, as its song was not written: 11 songs unchanged and 1
    // kept still give kExitFailed.
    return tally.failed > 0 || tally.kept > 0 ? kExitFailed : kExitOk;
}

} // namespace tembrix
