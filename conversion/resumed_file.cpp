#include "conversion/resumed_file.h"

#include "conversion/existing_file.h"
#include "engine/byte_sink.h"

namespace tembrix {

ConversionResult PlaceResumed(ConversionReport converted, const Destination& wanted,
                              const std::vector<FileIdentity>& guarded) {
    const std::string& path = wanted.path;
    const ExistingFile existing =
        CompareExisting(path, converted.midi, wanted.policy == DestinationPolicy::Replace, guarded);
    if (existing == ExistingFile::Same) {
        converted.outcome = FileOutcome::Unchanged;
        return converted;
    }
    if (existing == ExistingFile::Differs && wanted.policy == DestinationPolicy::CreateNew)
        return Fail({ErrorKind::DestinationDiffers, path});
    if (wanted.dryRun) {
        if (Expected<void> usable = DestinationFile::Check(path, wanted.policy, guarded); !usable)
            return Fail(usable.error());
        converted.outcome = existing == ExistingFile::None ? FileOutcome::WouldWrite : FileOutcome::WouldReplace;
        return converted;
    }

    Expected<DestinationFile> destination = DestinationFile::Open(path, wanted.policy, guarded);
    if (!destination) return Fail(destination.error());
    FileByteSink sink(destination->TakeDescriptor());
    sink.Write(converted.midi);
    if (const int error = sink.Finish(); error != 0) {
        const Error failure{ErrorKind::WriteFailed, path, error, destination->WhatFailureLeaves()};
        destination->Discard();
        return Fail(failure);
    }
    if (Expected<void> placed = destination->Commit(); !placed) return Fail(placed.error());
    converted.outcome = FileOutcome::Written;
    return converted;
}

} // namespace tembrix
