#include "conversion/disk_batch.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>

#include "conversion/output_name.h"
#include "conversion/resumed_file.h"
#include "disk/ascii_case.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

namespace fs = std::filesystem;

bool IsKind(Platform& platform, const std::string& path, FileKind kind) {
    const SystemResult<FileInfo> info = platform.Status(path, true);
    return info && info.value.kind == kind;
}

// `path` with its links resolved, as far as it exists: a folder not made
// yet lies where its nearest existing parent does.
fs::path Resolved(Platform& platform, const fs::path& path) {
    fs::path missing;
    for (fs::path at = fs::absolute(path).lexically_normal(); !at.empty(); at = at.parent_path()) {
        if (const SystemResult<std::string> real = platform.Resolve(TextOf(at)))
            return (PathOf(real.value) / missing).lexically_normal();
        missing = missing.empty() ? at.filename() : at.filename() / missing;
        if (at == at.parent_path()) break;
    }
    return path;
}

Expected<void> RefuseFolderInsideDisk(Platform& platform, const std::string& folder, const std::string& diskPath) {
    if (!IsKind(platform, diskPath, FileKind::Folder)) return {};
    const SystemResult<std::string> disk = platform.Resolve(diskPath);
    if (!disk) return {};
    const fs::path relative = Resolved(platform, PathOf(folder)).lexically_relative(PathOf(disk.value));
    if (relative.empty() || *relative.begin() == "..") return {};
    Error error{ErrorKind::FolderInsideDisk, folder};
    error.context = diskPath;
    if (relative != ".") error.detail = "inside";
    return Fail(std::move(error));
}

// `path` opened, with the folders missing on the way made one at a time
// from the nearest one that is there, each made folder opened unfollowed.
SystemResult<std::shared_ptr<OpenFolder>> OpenFolderMaking(Platform& platform, const std::string& path, bool make) {
    SystemResult<std::shared_ptr<OpenFolder>> opened = platform.OpenFolderAt(path);
    if (opened || !make || opened.error != ENOENT) return opened;
    fs::path at = PathOf(path);
    if (!at.has_filename() && at.has_parent_path()) at = at.parent_path();
    const fs::path parent = at.has_parent_path() ? at.parent_path() : fs::path(".");
    if (!at.has_filename() || at.filename() == ".." || parent == at) return opened;
    SystemResult<std::shared_ptr<OpenFolder>> above = OpenFolderMaking(platform, TextOf(parent), make);
    if (!above || at.filename() == ".") return above;
    return above.value->Subfolder(TextOf(at.filename()), true);
}

Unexpected PlantedLink(const std::string& folder) {
    return Fail({ErrorKind::FolderUnusable, folder, 0, "a link is there, and is not followed"});
}

// The name a disk is known by: its folder's, or its image's with no
// compression extension nor image extension.
std::string DiskName(Platform& platform, const std::string& path) {
    fs::path absolute = fs::absolute(PathOf(path)).lexically_normal();
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    if (IsKind(platform, path, FileKind::Folder)) return TextOf(absolute.filename());
    fs::path name = absolute.filename();
    for (const char* packed : {".gz", ".zip"})
        if (EqualsIgnoringAsciiCase(TextOf(name.extension()), packed)) name = name.stem();
    return TextOf(name.stem());
}

SongFate FateOf(FileOutcome placed) {
    return placed == FileOutcome::Unchanged ? SongFate::Unchanged : SongFate::Converted;
}

// Another disk's file refused as this disk's would be, named as that disk.
Error AsInputOfRun(Platform& platform, Error error, const BatchRules& rules, const BatchFolder& folder,
                   const SongOutcome& outcome) {
    if (error.kind != ErrorKind::DestinationIsInput) return error;
    const SystemResult<FileInfo> target =
        folder.open ? folder.open->Status(outcome.song.fileName) : platform.Status(outcome.path, true);
    for (const auto& [location, files] : rules.otherDisks)
        if (target && IsOneOf(target.value.identity, files)) error.context = location;
    return error;
}

// Converts, makes and places one song; `outcome` has its plan and path.
// A file held in `batch` stays Converted with its outcome Held until the
// batch puts it in place.
void MakeOne(ProgressObserver& progress, StopToken stop, const DiskConversion& songs, const BatchFolder& folder,
             const BatchRules& rules, const SongFileMaker& makeFile, CommitBatch* batch, SongOutcome& outcome) {
    const int slot = outcome.song.slot.slotIndex;
    ConversionResult converted = songs.Convert(progress, stop, slot, Destination::Memory(rules.form));
    if (!converted) {
        outcome.fate = SongFate::Failed;
        outcome.error = converted.error();
        return;
    }
    outcome.report = std::move(*converted);
    outcome.report.destination = outcome.path;
    if (outcome.report.cancelled) {
        outcome.fate = SongFate::Cancelled;
        return;
    }
    // The MIDI file is written from the report itself, not a copy of it.
    std::optional<std::vector<std::uint8_t>> other;
    if (makeFile) {
        Expected<std::optional<std::vector<std::uint8_t>>> made = makeFile(outcome.report);
        if (!made) {
            outcome.fate = SongFate::Failed;
            outcome.error = made.error();
            return;
        }
        if (!*made) {
            outcome.fate = SongFate::Cancelled;
            return;
        }
        other = std::move(*made);
    }
    const std::span<const std::uint8_t> bytes = other ? std::span<const std::uint8_t>(*other) : outcome.report.midi;

    std::vector<FileIdentity> guarded = songs.GuardedFor(slot);
    for (const auto& disk : rules.otherDisks) guarded.insert(guarded.end(), disk.second.begin(), disk.second.end());
    const DestinationPolicy policy =
        rules.replaceDiffering ? DestinationPolicy::ReplaceNoLinks : DestinationPolicy::CreateNew;
    const Expected<Placement> placed =
        folder.open
            ? PlaceResumedFileIn(folder.open, outcome.song.fileName, bytes, policy, rules.dryRun, guarded, stop, batch)
            : PlaceResumedFile(songs.OnPlatform(), outcome.path, bytes, policy, rules.dryRun, guarded, stop, batch);
    if (!placed) {
        Error error = placed.error();
        if (error.kind == ErrorKind::DestinationIsInput) error.context = songs.Location();
        outcome.error = AsInputOfRun(songs.OnPlatform(), std::move(error), rules, folder, outcome);
        outcome.fate = outcome.error->kind == ErrorKind::DestinationDiffers ? SongFate::Kept : SongFate::Failed;
        return;
    }
    outcome.fate = FateOf(placed->outcome);
    outcome.report.outcome = placed->outcome;
    outcome.report.replacedIncomplete = placed->replacedIncomplete;
}

// Puts the held files in place, all flushed in one wait, and settles the
// outcomes of the songs they belong to.
void Place(CommitBatch& batch, std::vector<std::size_t>& held, std::vector<SongOutcome>& outcomes) {
    const std::vector<CommitBatch::Placed> placed = batch.Commit();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SongOutcome& outcome = outcomes[held[i]];
        if (!placed[i].result) {
            outcome.fate = SongFate::Failed;
            outcome.error = placed[i].result.error();
            continue;
        }
        outcome.fate = placed[i].unchanged ? SongFate::Unchanged : SongFate::Converted;
        outcome.report.outcome = placed[i].unchanged ? FileOutcome::Unchanged : FileOutcome::Written;
    }
    held.clear();
}

} // namespace

std::vector<PlannedSong> PlanSongs(const std::vector<SongSlot>& songs, const std::string& extension) {
    std::vector<std::string> names;
    for (const SongSlot& slot : songs) {
        const std::string name = SafeOutputName(slot.slotIndex, slot.name);
        names.push_back(name.substr(0, name.rfind('.')) + "." + extension);
    }
    names = UniqueOutputNames(std::move(names));
    std::vector<PlannedSong> plan;
    for (std::size_t i = 0; i < songs.size(); ++i) plan.push_back({songs[i], names[i]});
    return plan;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    return JoinPath(folder, name);
}

std::vector<std::string> DiskFolderNames(Platform& platform, const std::vector<std::string>& diskPaths) {
    std::vector<std::string> names;
    for (const std::string& path : diskPaths) names.push_back(SafeFolderName(DiskName(platform, path)));
    return UniqueFolderNames(std::move(names));
}

void BatchTally::Count(const SongOutcome& outcome) {
    switch (outcome.fate) {
    case SongFate::Kept: ++kept; return;
    case SongFate::Failed: ++failed; return;
    case SongFate::Skipped:
    case SongFate::Cancelled: ++skipped; return;
    case SongFate::Converted:
    case SongFate::Unchanged: break;
    }
    if (outcome.Damaged())
        ++damaged;
    else if (outcome.fate == SongFate::Unchanged)
        ++unchanged;
    else
        ++converted;
}

BatchTally& BatchTally::operator+=(const BatchTally& other) {
    converted += other.converted;
    unchanged += other.unchanged;
    damaged += other.damaged;
    kept += other.kept;
    failed += other.failed;
    skipped += other.skipped;
    return *this;
}

BatchTally TallyOf(const std::vector<SongOutcome>& outcomes) {
    BatchTally tally;
    for (const SongOutcome& outcome : outcomes) tally.Count(outcome);
    return tally;
}

std::vector<FileIdentity> DiskFilesAt(Platform& platform, const std::string& path) {
    std::vector<FileIdentity> files = IdentityOf(platform, path);
    if (!IsKind(platform, path, FileKind::Folder)) return files;
    for (const std::string& name : platform.ListFolder(path).value)
        for (const FileIdentity& file : IdentityOf(platform, JoinPath(path, name))) files.push_back(file);
    return files;
}

Expected<BatchFolder> OpenBatchFolder(Platform& platform, const std::string& folder, const std::string& diskPath,
                                      bool dryRun, bool madeForDisk) {
    if (Expected<void> outside = RefuseFolderInsideDisk(platform, folder, diskPath); !outside)
        return Fail(outside.error());
    BatchFolder batch{folder, nullptr};
    fs::path own = PathOf(folder);
    if (!own.has_filename()) own = own.parent_path();
    // Where the folder goes may be a link the user made: followed. The
    // folder of a disk's own is ours: it never is.
    const std::string above = !madeForDisk ? folder : own.has_parent_path() ? TextOf(own.parent_path()) : ".";
    SystemResult<std::shared_ptr<OpenFolder>> opened = OpenFolderMaking(platform, above, !dryRun);
    if (opened && madeForDisk) opened = opened.value->Subfolder(TextOf(own.filename()), !dryRun);
    if (opened) {
        batch.open = std::move(opened.value);
        return batch;
    }
    if (opened.error == ELOOP && madeForDisk) return PlantedLink(folder);
    // A dry run makes nothing: a folder still missing is fine.
    if (dryRun && opened.error == ENOENT) return batch;
    return Fail({ErrorKind::FolderUnusable, folder, opened.error});
}

Expected<void> CheckBatchFolderTakesFiles(Platform& platform, const BatchFolder& folder, bool dryRun) {
    if (!folder.open) return {};
    int refused = 0;
    if (dryRun) {
        refused = platform.MayWriteInto(folder.path);
    } else {
        // Made without a name where the file system can: then not even the folder's time changes.
        SystemResult<std::unique_ptr<TemporaryFile>> temporary = folder.open->CreateTemporary();
        if (temporary) temporary.value->Discard();
        refused = temporary.error;
    }
    if (refused != 0) return Fail({ErrorKind::FolderRefusesFiles, folder.path, refused});
    return {};
}

Expected<BatchFolder> PrepareBatchFolder(Platform& platform, const std::string& folder, const std::string& diskPath,
                                         bool dryRun, bool madeForDisk) {
    Expected<BatchFolder> opened = OpenBatchFolder(platform, folder, diskPath, dryRun, madeForDisk);
    if (!opened) return opened;
    if (Expected<void> takes = CheckBatchFolderTakesFiles(platform, *opened, dryRun); !takes)
        return Fail(takes.error());
    return opened;
}

std::vector<SongOutcome> RunDiskBatch(ProgressObserver& progress, StopToken stop, const DiskConversion& songs,
                                      const std::vector<PlannedSong>& plan, const BatchFolder& folder,
                                      const BatchRules& rules, BatchObserver& observer, const SongFileMaker& makeFile) {
    // MIDI files are small: a disk's are flushed together. Audio files are
    // not, and each goes in place on its own rather than held in memory.
    CommitBatch batch;
    CommitBatch* together = makeFile || rules.dryRun ? nullptr : &batch;
    std::vector<SongOutcome> outcomes(plan.size());
    std::vector<std::size_t> held;
    std::size_t told = 0; // the songs whose end the observer heard, in order
    const auto tell = [&](std::size_t upTo) {
        for (; told < upTo; ++told)
            if (outcomes[told].fate != SongFate::Skipped) observer.SongEnded(outcomes[told]);
    };
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SongOutcome& outcome = outcomes[i];
        outcome.song = plan[i];
        outcome.path = PathInFolder(folder.path, plan[i].fileName);
        if (stop.StopRequested()) continue;
        observer.SongStarted(i, plan.size(), plan[i]);
        MakeOne(progress, stop, songs, folder, rules, makeFile, together, outcome);
        if (outcome.fate == SongFate::Failed && outcome.error->systemError == EMFILE && !batch.Empty()) {
            // Each held file keeps a descriptor: put them in place, then try again.
            Place(batch, held, outcomes);
            const std::string path = outcome.path;
            outcome = SongOutcome();
            outcome.song = plan[i];
            outcome.path = path;
            MakeOne(progress, stop, songs, folder, rules, makeFile, together, outcome);
        }
        if (outcome.report.outcome == FileOutcome::Held && outcome.fate == SongFate::Converted) held.push_back(i);
        if (batch.Full()) Place(batch, held, outcomes);
        if (held.empty()) tell(i + 1);
    }
    // What was made before a stop is whole: it goes in place too.
    Place(batch, held, outcomes);
    tell(plan.size());
    return outcomes;
}

} // namespace tembrix
