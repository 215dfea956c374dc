#include "conversion/resumed_file.h"

#include "conversion/existing_file.h"

namespace tembrix {

ConversionResult PlaceResumed(Platform& platform, ConversionReport converted, const Destination& wanted,
                              const std::vector<FileIdentity>& guarded) {
    const std::string& path = wanted.path;
    const ExistingFile existing =
        CompareExisting(platform, path, converted.midi, wanted.policy == DestinationPolicy::Replace, guarded);
    if (existing == ExistingFile::Same) {
        converted.outcome = FileOutcome::Unchanged;
        return converted;
    }
    if (existing == ExistingFile::Differs && wanted.policy == DestinationPolicy::CreateNew)
        return Fail({ErrorKind::DestinationDiffers, path});
    if (wanted.dryRun) {
        if (Expected<void> usable = DestinationFile::Check(platform, path, wanted.policy, guarded); !usable)
            return Fail(usable.error());
        converted.outcome = existing == ExistingFile::None ? FileOutcome::WouldWrite : FileOutcome::WouldReplace;
        return converted;
    }

    if (Expected<void> written = WriteWholeFile(platform, path, wanted.policy, converted.midi, guarded); !written)
        return Fail(written.error());
    converted.outcome = FileOutcome::Written;
    return converted;
}

} // namespace tembrix
