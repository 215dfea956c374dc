#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/song_conversion.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"

namespace tembrix {

// One song of a disk's batch, as planned: its slot and the file it goes to.
struct PlannedSong {
    SongSlot slot;
    std::string fileName; // "NNN Name.mid", unique in the folder
};

// The files of `songs` in their order, each "NNN Name.EXTENSION". Needs no
// folder: a host without files names its downloads by it too.
std::vector<PlannedSong> PlanSongs(const std::vector<SongSlot>& songs, const std::string& extension = "mid");

// The path of the file `name` in `folder`, as the batch makes it.
std::string PathInFolder(const std::string& folder, const std::string& name);

// The folder each disk's songs go to when several are converted at once,
// from its name (its folder's, or its image's without the compression
// extension and the image extension), made safe and unique.
std::vector<std::string> DiskFolderNames(Platform& platform, const std::vector<std::string>& diskPaths);

// What became of one song of a batch.
enum class SongFate {
    Converted, // written (a dry run: would be)
    Unchanged, // its file held these very bytes already
    Kept,      // its file holds other bytes, and was left as it was
    Failed,    // not written; `error` says why
    Skipped,   // not reached: the batch was stopped first
    Cancelled, // stopped while it was made: nothing was written
};

struct SongOutcome {
    PlannedSong song;
    std::string path; // the file in the folder, written or meant
    SongFate fate = SongFate::Skipped;
    std::optional<Error> error; // Failed, and Kept (DestinationDiffers)
    // The conversion, its MIDI file in memory and what became of the file
    // (a dry run: WouldWrite or WouldReplace); empty unless it ran.
    ConversionReport report{};

    // Converted or unchanged as far as it goes.
    bool Damaged() const {
        return (fate == SongFate::Converted || fate == SongFate::Unchanged) && !report.damage.empty();
    }
};

// Counts each song once, a damaged song as damaged only.
struct BatchTally {
    int converted = 0;
    int unchanged = 0;
    int damaged = 0;
    int kept = 0;
    int failed = 0;
    int skipped = 0; // cancelled ones too: neither has a file

    void Count(const SongOutcome& outcome);
    BatchTally& operator+=(const BatchTally& other);
};

BatchTally TallyOf(const std::vector<SongOutcome>& outcomes);

// Told of each song as the batch comes to it and as it ends.
class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    virtual void SongStarted(std::size_t /*index*/, std::size_t /*count*/, const PlannedSong& /*song*/) {}
    virtual void SongEnded(const SongOutcome& /*outcome*/) {}
};

// The bytes a song's file gets, made from its conversion in memory: the
// MIDI file itself unless a host makes something else of it (audio). An
// Error fails the song; nothing means it was cancelled.
using SongFileMaker = std::function<Expected<std::optional<std::vector<std::uint8_t>>>(const ConversionReport&)>;

struct BatchRules {
    bool replaceDiffering = false; // a file that differs is replaced rather than kept
    bool dryRun = false;           // decides as a run would, writes nothing
    MidiForm form{};
    // The files of the other disks of the same run, with their locations
    // for messages: no song of this disk is written over them.
    std::vector<std::pair<std::string, std::vector<FileIdentity>>> otherDisks{};
};

// The files a disk at `path` is read from, before it is opened: the image,
// or the folder and the files in it. Guarded by every disk of a run.
std::vector<FileIdentity> DiskFilesAt(Platform& platform, const std::string& path);

// The folder a disk's songs go to, held open: every song is made, compared
// and renamed in it, never again by its path.
struct BatchFolder {
    std::string path;
    std::shared_ptr<OpenFolder> open; // none only in a dry run, for a folder not made yet
};

// Makes `folder` when missing (not in a dry run) and holds it open.
// Refuses the disk itself or a folder inside it. A folder made for one disk
// of several (`madeForDisk`) is made and opened in the folder above it
// without following a link: one planted in its place, before or after, is
// refused and nothing is written through it. A folder the user named may be a link.
Expected<BatchFolder> OpenBatchFolder(Platform& platform, const std::string& folder, const std::string& diskPath,
                                      bool dryRun, bool madeForDisk);
// Whether files can be made in the folder, found out before the first song
// (a dry run asks, a real one makes a file and throws it away).
Expected<void> CheckBatchFolderTakesFiles(Platform& platform, const BatchFolder& folder, bool dryRun);
// Both, in that order.
Expected<BatchFolder> PrepareBatchFolder(Platform& platform, const std::string& folder, const std::string& diskPath,
                                         bool dryRun, bool madeForDisk);

// Converts each song of `songs` into `folder` under its planned name: a
// file that already holds its bytes is unchanged, one that differs is kept
// unless the rules replace it. Once `stop` is requested, the song being
// made is cancelled and the rest are skipped. One outcome per song, in order.
std::vector<SongOutcome> RunDiskBatch(ProgressObserver& progress, StopToken stop, const DiskConversion& songs,
                                      const std::vector<PlannedSong>& plan, const BatchFolder& folder,
                                      const BatchRules& rules, BatchObserver& observer,
                                      const SongFileMaker& makeFile = {});

} // namespace tembrix
