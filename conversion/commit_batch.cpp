#include "conversion/commit_batch.h"

#include <algorithm>
#include <cerrno>

#include "conversion/existing_file.h"

namespace tembrix {

void CommitBatch::Add(DestinationFile destination, std::vector<std::uint8_t> bytes) {
    held_.push_back({std::move(destination), std::move(bytes)});
}

std::vector<CommitBatch::Placed> CommitBatch::Commit() {
    std::vector<Held> held = std::move(held_);
    held_.clear();
    std::vector<std::string> folders;
    for (const Held& file : held)
        if (const std::string folder = file.destination.Folder();
            std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    int flushed = 0;
    for (const std::string& folder : folders)
        if (const int error = platform_.SyncFileSystem(folder); flushed == 0) flushed = error;
    // Without a flush of all at once (or a descriptor to ask for it with,
    // every one held by the batch), each file flushes its own before its rename.
    const bool eachFlushes = flushed == ENOSYS || flushed == EMFILE || flushed == ENFILE;
    if (eachFlushes) flushed = 0;

    std::vector<Placed> placed;
    for (Held& file : held) {
        DestinationFile& destination = file.destination;
        Placed outcome{destination.Path(), {}};
        if (flushed != 0) {
            outcome.result =
                Fail({ErrorKind::WriteFailed, destination.Path(), flushed, destination.WhatFailureLeaves()});
            destination.Discard();
        } else if (Expected<void> committed = destination.Commit(eachFlushes ? DestinationFile::Flushing::Here
                                                                             : DestinationFile::Flushing::Batched);
                   !committed) {
            // Another run of the same conversion may have put these very bytes there.
            if (committed.error().kind == ErrorKind::DestinationExists &&
                CompareExisting(platform_, destination.Path(), file.bytes, false, {}) == ExistingFile::Same)
                outcome.unchanged = true;
            else
                outcome.result = committed;
        }
        placed.push_back(std::move(outcome));
    }
    for (const std::string& folder : folders) platform_.SyncFolder(folder);
    return placed;
}

} // namespace tembrix
