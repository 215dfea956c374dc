#include "conversion/resumed_file.h"

#include "conversion/existing_file.h"

namespace tembrix {

ConversionResult PlaceResumed(Platform& platform, ConversionReport converted, const Destination& wanted,
                              const std::vector<FileIdentity>& guarded, StopToken stop) {
    const std::string& path = wanted.path;
    const ExistingFile existing =
        CompareExisting(platform, path, converted.midi, wanted.policy == DestinationPolicy::Replace, guarded);
    if (existing == ExistingFile::Same) {
        converted.outcome = FileOutcome::Unchanged;
        return converted;
    }
    if (existing == ExistingFile::Differs && wanted.policy == DestinationPolicy::CreateNew)
        return Fail({ErrorKind::DestinationDiffers, path});
    // Incomplete, it cannot be anyone's song: ours, cut short. It is replaced.
    const DestinationPolicy policy =
        existing == ExistingFile::Incomplete ? DestinationPolicy::ReplaceNoLinks : wanted.policy;
    converted.replacedIncomplete = existing == ExistingFile::Incomplete;
    if (wanted.dryRun) {
        if (Expected<void> usable = DestinationFile::Check(platform, path, policy, guarded); !usable)
            return Fail(usable.error());
        converted.outcome = existing == ExistingFile::None ? FileOutcome::WouldWrite : FileOutcome::WouldReplace;
        return converted;
    }

    Expected<DestinationFile> destination = DestinationFile::Open(platform, path, policy, guarded);
    if (!destination) return Fail(destination.error());
    if (Expected<void> written = destination->WriteAll(converted.midi, stop); !written) return Fail(written.error());
    if (wanted.batch) {
        wanted.batch->Add(std::move(*destination), converted.midi);
        converted.outcome = FileOutcome::Held;
        return converted;
    }
    if (Expected<void> placed = destination->Commit(); !placed) {
        // Another run of the same conversion put these very bytes there meanwhile.
        if (placed.error().kind == ErrorKind::DestinationExists &&
            CompareExisting(platform, path, converted.midi, false, guarded) == ExistingFile::Same) {
            converted.outcome = FileOutcome::Unchanged;
            return converted;
        }
        return Fail(placed.error());
    }
    converted.outcome = FileOutcome::Written;
    return converted;
}

} // namespace tembrix
