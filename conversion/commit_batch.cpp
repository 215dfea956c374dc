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
    // One of each folder: files put by their paths each hold a handle of their own on it.
    std::vector<std::shared_ptr<OpenFolder>> folders;
    for (const Held& file : held)
        if (const std::shared_ptr<OpenFolder>& folder = file.destination.Folder();
            folder && std::none_of(folders.begin(), folders.end(),
                                   [&](const auto& known) { return known->Path() == folder->Path(); }))
            folders.push_back(folder);
    int flushed = 0;
    for (const std::shared_ptr<OpenFolder>& folder : folders)
        if (const int error = folder->SyncFileSystem(); flushed == 0) flushed = error;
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
                CompareExisting(*destination.Folder(), destination.Name(), file.bytes, {}) == ExistingFile::Same)
                outcome.unchanged = true;
            else
                outcome.result = committed;
        }
        placed.push_back(std::move(outcome));
    }
    for (const std::shared_ptr<OpenFolder>& folder : folders) folder->Sync();
    return placed;
}

} // namespace tembrix
