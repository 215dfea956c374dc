/*
 * Puts a file already made in memory at its destination, judging first what is there so that a
 * repeated run can pass over finished work. Two entry points, one by path and one by name in an
 * open folder, wrap their compare, check and open calls in a Where, and one shared routine takes
 * the decision from there. That routine compares, then refuses, reports or writes, and ends either
 * by committing or by handing the open destination to a batch. The third entry point feeds a
 * finished conversion through the path form and copies the outcome back into its report.
 */
#include "conversion/resumed_file.h"

#include <functional>

#include "conversion/existing_file.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

// Where the file goes, by path or by name in a folder held open.
struct Where {
    std::string path;
    // Set by Place to true only under Replace; the folder form ignores it.
    std::function<ExistingFile(std::span<const std::uint8_t>, bool followLinks)> compare;
    std::function<Expected<void>(DestinationPolicy)> check;
    std::function<Expected<DestinationFile>(DestinationPolicy)> open;
};

Expected<Placement> Place(const Where& where, std::span<const std::uint8_t> bytes, DestinationPolicy policy,
                          bool dryRun, StopToken stop, CommitBatch* batch) {
    const std::string& path = where.path;
    ExistingFile existing = where.compare(bytes, policy == DestinationPolicy::Replace);
    // Only a MIDI file of ours can be told cut short; any other file that differs is someone's.
    if (existing == ExistingFile::Incomplete && !IsCompleteMidiFile(bytes)) existing = ExistingFile::Differs;
    // Comes before the policy and dry-run tests, so identical bytes give Unchanged under any
    // policy, with nothing opened.
    if (existing == ExistingFile::Same) return Placement{FileOutcome::Unchanged};
    if (existing == ExistingFile::Differs && policy == DestinationPolicy::CreateNew)
        return Fail({ErrorKind::DestinationDiffers, path});
    // Incomplete, it cannot be anyone's song: ours, cut short. It is replaced.
    Placement placement;
    placement.replacedIncomplete = existing == ExistingFile::Incomplete;
    // From here check and open see the changed policy. For example, a cut-short file under
    // CreateNew in a dry run passes the refusal above, is checked as ReplaceNoLinks and comes out
    // as WouldReplace.
    if (placement.replacedIncomplete) policy = DestinationPolicy::ReplaceNoLinks;
    if (dryRun) {
        // A dry run still reports a destination that could not be used, as an error instead of an
        // outcome.
        if (Expected<void> usable = where.check(policy); !usable) return Fail(usable.error());
        placement.outcome = existing == ExistingFile::None ? FileOutcome::WouldWrite : FileOutcome::WouldReplace;
        return placement;
    }

    Expected<DestinationFile> destination = where.open(policy);
    if (!destination) return Fail(destination.error());
    if (Expected<void> written = destination->WriteAll(bytes, stop); !written) return Fail(written.error());
    if (batch) {
        // The batch gets its own copy of the bytes, since the span only borrows the caller's
        // memory. Nothing is committed here, hence Held and not Written.
        batch->Add(std::move(*destination), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        placement.outcome = FileOutcome::Held;
        return placement;
    }
    if (Expected<void> placed = destination->Commit(); !placed) {
        // Another run of the same conversion put these very bytes there meanwhile.
        if (placed.error().kind == ErrorKind::DestinationExists && where.compare(bytes, false) == ExistingFile::Same) {
            placement.outcome = FileOutcome::Unchanged;
            return placement;
        }
        return Fail(placed.error());
    }
    placement.outcome = FileOutcome::Written;
    return placement;
}

} // namespace

Expected<Placement> PlaceResumedFile(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                                     DestinationPolicy policy, bool dryRun, const std::vector<FileIdentity>& guarded,
                                     StopToken stop, CommitBatch* batch) {
    // The lambdas hold references to this call's arguments, so a Where must not outlive the call.
    const Where where{
        path,
        [&](std::span<const std::uint8_t> made, bool followLinks) {
            return CompareExisting(platform, path, made, followLinks, guarded);
        },
        [&](DestinationPolicy used) { return DestinationFile::Check(platform, path, used, guarded); },
        [&](DestinationPolicy used) { return DestinationFile::Open(platform, path, used, guarded); },
    };
    return Place(where, bytes, policy, dryRun, stop, batch);
}

Expected<Placement> PlaceResumedFileIn(const std::shared_ptr<OpenFolder>& folder, const std::string& name,
                                       std::span<const std::uint8_t> bytes, DestinationPolicy policy, bool dryRun,
                                       const std::vector<FileIdentity>& guarded, StopToken stop, CommitBatch* batch) {
    // The joined path serves only to name the file in the DestinationDiffers error; the three
    // calls work from the folder and the name.
    const Where where{
        JoinPath(folder->Path(), name),
        [&](std::span<const std::uint8_t> made, bool) { return CompareExisting(*folder, name, made, guarded); },
        [&](DestinationPolicy used) { return DestinationFile::CheckIn(*folder, name, used, guarded); },
        [&](DestinationPolicy used) { return DestinationFile::OpenIn(folder, name, used, guarded); },
    };
    return Place(where, bytes, policy, dryRun, stop, batch);
}

ConversionResult PlaceResumed(Platform& platform, ConversionReport converted, const Destination& wanted,
                              const std::vector<FileIdentity>& guarded, StopToken stop) {
    const Expected<Placement> placed = PlaceResumedFile(platform, wanted.path, converted.midi, wanted.policy,
                                                        wanted.dryRun, guarded, stop, wanted.batch);
    // On failure the converted bytes are dropped with the report, and only the error goes back.
    if (!placed) return Fail(placed.error());
    converted.outcome = placed->outcome;
    converted.replacedIncomplete = placed->replacedIncomplete;
    return converted;
}

} // namespace tembrix
