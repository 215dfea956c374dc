#include "conversion/resumed_file.h"

#include "conversion/existing_file.h"

namespace tembrix {

Expected<Placement> PlaceResumedFile(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                                     DestinationPolicy policy, bool dryRun, const std::vector<FileIdentity>& guarded,
                                     StopToken stop, CommitBatch* batch) {
    ExistingFile existing = CompareExisting(platform, path, bytes, policy == DestinationPolicy::Replace, guarded);
    // Only a MIDI file of ours can be told cut short; any other file that differs is someone's.
    if (existing == ExistingFile::Incomplete && !IsCompleteMidiFile(bytes)) existing = ExistingFile::Differs;
    if (existing == ExistingFile::Same) return Placement{FileOutcome::Unchanged};
    if (existing == ExistingFile::Differs && policy == DestinationPolicy::CreateNew)
        return Fail({ErrorKind::DestinationDiffers, path});
    // Incomplete, it cannot be anyone's song: ours, cut short. It is replaced.
    Placement placement;
    placement.replacedIncomplete = existing == ExistingFile::Incomplete;
    if (placement.replacedIncomplete) policy = DestinationPolicy::ReplaceNoLinks;
    if (dryRun) {
        if (Expected<void> usable = DestinationFile::Check(platform, path, policy, guarded); !usable)
            return Fail(usable.error());
        placement.outcome = existing == ExistingFile::None ? FileOutcome::WouldWrite : FileOutcome::WouldReplace;
        return placement;
    }

    Expected<DestinationFile> destination = DestinationFile::Open(platform, path, policy, guarded);
    if (!destination) return Fail(destination.error());
    if (Expected<void> written = destination->WriteAll(bytes, stop); !written) return Fail(written.error());
    if (batch) {
        batch->Add(std::move(*destination), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        placement.outcome = FileOutcome::Held;
        return placement;
    }
    if (Expected<void> placed = destination->Commit(); !placed) {
        // Another run of the same conversion put these very bytes there meanwhile.
        if (placed.error().kind == ErrorKind::DestinationExists &&
            CompareExisting(platform, path, bytes, false, guarded) == ExistingFile::Same) {
            placement.outcome = FileOutcome::Unchanged;
            return placement;
        }
        return Fail(placed.error());
    }
    placement.outcome = FileOutcome::Written;
    return placement;
}

ConversionResult PlaceResumed(Platform& platform, ConversionReport converted, const Destination& wanted,
                              const std::vector<FileIdentity>& guarded, StopToken stop) {
    const Expected<Placement> placed = PlaceResumedFile(platform, wanted.path, converted.midi, wanted.policy,
                                                        wanted.dryRun, guarded, stop, wanted.batch);
    if (!placed) return Fail(placed.error());
    converted.outcome = placed->outcome;
    converted.replacedIncomplete = placed->replacedIncomplete;
    return converted;
}

} // namespace tembrix
