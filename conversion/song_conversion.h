#pragma once

#include <string>
#include <vector>

#include "conversion/commit_batch.h"
#include "conversion/destination_file.h"
#include "engine/damage.h"
#include "engine/disk_warning.h"
#include "engine/expected.h"
#include "engine/midi_form.h"
#include "engine/platform_interface.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"

namespace tembrix {

class DiskSource;

// A song of a disk: its slot in the directory file and its name there.
struct SongSlot {
    int slotIndex = 0;
    std::string name; // the disk's raw bytes, up to the first NUL
};

// Where a conversion writes, and what it may do to what is there.
struct Destination {
    std::string path;
    DestinationPolicy policy = DestinationPolicy::Replace;
    bool inMemory = false; // no file: the bytes come back in the report
    MidiForm form{};       // format 0, the song's name on the first track
    // For a folder that an earlier run may have filled, to be run again until
    // it is complete: the song is converted in memory, and written only when
    // `path` does not already hold exactly its bytes. A file that differs is
    // kept (DestinationDiffers) unless the policy replaces it; a cancelled
    // conversion writes nothing.
    bool resumes = false;
    bool dryRun = false; // with `resumes`: decides as above, but writes nothing
    // With `resumes`: the written file is held there to be put in place with
    // the others (FileOutcome::Held); without, it is put in place at once.
    CommitBatch* batch = nullptr;

    // The MIDI file as `convert` would write it, for a look inside.
    static Destination Memory(MidiForm form = {}) { return {{}, DestinationPolicy::Replace, true, form}; }
    // A name of ours in such a folder; what differs is replaced only when
    // `replaceDiffering`, and a link there is never followed.
    static Destination Resuming(std::string path, bool replaceDiffering, bool dryRun = false, MidiForm form = {},
                                CommitBatch* batch = nullptr) {
        return {std::move(path),
                replaceDiffering ? DestinationPolicy::ReplaceNoLinks : DestinationPolicy::CreateNew,
                false,
                form,
                true,
                dryRun,
                batch};
    }
};

// What became of the destination's name.
enum class FileOutcome {
    Written,      // the file is in place (a memory destination: the bytes are in the report)
    Unchanged,    // it held these very bytes already, and was left as it was
    WouldWrite,   // a dry run: nothing is there yet
    WouldReplace, // a dry run: what is there would be replaced
    Held,         // written, and held in the destination's batch to be put in place
};

// What a conversion that ran did, for the front-ends to put into words.
struct ConversionReport {
    std::string song;        // the song, as messages name it
    std::string destination; // the file written
    // Its stop token stopped it; the partial file stays under its name,
    // unless the destination resumes or a file was there to be replaced:
    // then nothing was written, and what was there stays. Stopped then, or
    // while the song was still being read, it has no destination at all.
    bool cancelled = false;
    DamageList damage;              // what the disk and then the conversion found damaged; empty when none
    std::string damagedFile;        // the disk's file the damage or the recovered sectors lie in, as the disk stores it
    std::vector<std::uint8_t> midi; // the file, for a memory or resuming destination
    // What the form asked for could not keep, one line each; not damage:
    // the file holds the whole song.
    std::vector<std::string> warnings{};
    FileOutcome outcome = FileOutcome::Written;
    std::vector<SectorAddress> recovered{}; // the song's sectors got back by merging revolutions; empty when none
    // What was there was not a complete MIDI file (what a crash or a power
    // cut leaves of an earlier run): it was replaced, whatever the policy.
    bool replacedIncomplete = false;
};

// A conversion that ran, or the Error that stopped it. A conversion that
// fails part way leaves the destination as it was and nothing else behind.
using ConversionResult = Expected<ConversionReport>;

// Converts the song file at `songPath`, which is never written over. Its
// title, where the form wants one, is the file's name without extension.
// What is neither a regular file nor a folder (a named pipe, <(...)) is
// read whole first, as standard input is below.
ConversionResult ConvertSongFile(Platform& platform, ProgressObserver& progress, StopToken stop,
                                 const std::string& songPath, const Destination& destination);

// Converts the song that the host's descriptor `fd` (standard input) holds,
// read whole first, at most kMaxDiskFileBytes of it, and named `songName`
// in messages. It has no name to title the song with: the title is empty.
ConversionResult ConvertSongStream(Platform& platform, ProgressObserver& progress, StopToken stop, int fd,
                                   const std::string& songName, const Destination& destination);

// The songs of one disk, ready to convert. No conversion writes over the
// disk itself or any of its files.
class DiskConversion {
public:
    // Reads the disk's directory file: NoDirectoryFile when it has none, the
    // disk's FileUnreadable when it cannot be read.
    static Expected<DiskConversion> Open(Platform& platform, DiskSource& disk);

    const std::vector<SongSlot>& Songs() const { return songs_; }
    // What is wrong with the disk as a whole or its directory file.
    const DiskWarnings& Warnings() const { return warnings_; }
    // Where the disk is, as messages name it.
    const std::string& Location() const;
    // The disk's files, for another destination to be kept off them too.
    const std::vector<FileIdentity>& Guarded() const { return guarded_; }
    // Those and the song file of `slotIndex`: what nothing made from that
    // song may be written over.
    std::vector<FileIdentity> GuardedFor(int slotIndex) const;
    // What its files are reached through, for what is made of its songs.
    Platform& OnPlatform() const { return *platform_; }

    // Converts the song in `slotIndex` (listed or not: the disk may have
    // changed since its list was read). Its title, where the form wants one,
    // is its name in the directory, else its file's name without extension.
    ConversionResult Convert(ProgressObserver& progress, StopToken stop, int slotIndex,
                             const Destination& destination) const;

    // "DISK slot 3 "Waltz" (tnb00003.sng)": how messages name a song of the disk.
    std::string SongName(int slotIndex) const;

private:
    DiskConversion(Platform& platform, DiskSource& disk) : platform_(&platform), disk_(&disk) {}

    Platform* platform_;
    DiskSource* disk_;
    std::vector<SongSlot> songs_;
    DiskWarnings warnings_;
    std::vector<FileIdentity> guarded_;
    std::vector<FileIdentity> directoryFile_; // on a folder: a song file may be a link to it
};

// "slot 3 "Waltz" (tnb00003.sng)", the name made safe to print.
std::string DescribeSlot(const SongSlot& slot);

} // namespace tembrix
