#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/expected.h"
#include "engine/platform_interface.h"
#include "engine/stop_token.h"

namespace tembrix {

// The identity of what `path` names, following links; nothing when absent.
std::vector<FileIdentity> IdentityOf(Platform& platform, const std::string& path);

// The identity of the file open on the host's descriptor `fd`; nothing when it cannot be told.
std::vector<FileIdentity> IdentityOfDescriptor(Platform& platform, int fd);

// Whether `file` is one of `files`, by identity.
bool IsOneOf(const FileIdentity& file, const std::vector<FileIdentity>& files);

enum class DestinationPolicy {
    Replace,        // a path the user typed: created, or an existing file replaced (through a link, as typed);
                    // one that names a descriptor of ours (/dev/stdout) is written through it
    CreateNew,      // a name chosen by us: what is already there stays
    ReplaceNoLinks, // the same, but an existing file or link is replaced; a link is never followed
};

// A MIDI file on its way to `path`. A regular file is written under a
// temporary name in the same folder and renamed over `path` only by Commit,
// so a conversion that fails part way leaves what was there untouched. What
// is not a regular file (a device, a pipe) is written straight through.
class DestinationFile {
public:
    // Refuses, before anything is created, a destination that is one of
    // `guarded` (DestinationIsInput), a typed folder (DestinationUnavailable,
    // EISDIR), a name taken under CreateNew (DestinationExists) and, under
    // the two policies for names of ours, anything but a file or a link
    // (DestinationNotAFile, its detail saying what is there: "a folder",
    // "a named pipe", ...).
    static Expected<DestinationFile> Open(Platform& platform, const std::string& path, DestinationPolicy policy,
                                          const std::vector<FileIdentity>& guarded);
    // A name of ours (CreateNew or ReplaceNoLinks) in a folder held open,
    // reached through it alone.
    static Expected<DestinationFile> OpenIn(std::shared_ptr<OpenFolder> folder, const std::string& name,
                                            DestinationPolicy policy, const std::vector<FileIdentity>& guarded);
    // The same refusals, creating nothing: for a run that only says what it would do.
    static Expected<void> Check(Platform& platform, const std::string& path, DestinationPolicy policy,
                                const std::vector<FileIdentity>& guarded);
    static Expected<void> CheckIn(OpenFolder& folder, const std::string& name, DestinationPolicy policy,
                                  const std::vector<FileIdentity>& guarded);

    DestinationFile(DestinationFile&&) noexcept;
    DestinationFile& operator=(DestinationFile&&) = delete;
    ~DestinationFile(); // discards, unless committed

    // The open file, to be written by the caller; closed by Commit or Discard.
    OpenFile& File() { return temporary_ ? *temporary_ : *straight_; }

    enum class Flushing {
        Here,    // the file's bytes before its rename, its folder after
        Batched, // a CommitBatch flushed them, and syncs the folder once for all
    };
    // Puts the written file under its final name, so that a power cut
    // leaves either what was there or the whole new file.
    Expected<void> Commit(Flushing flushing = Flushing::Here);
    // Writes all of `bytes` in order, from where the descriptor stands (a
    // pipe cannot seek; a descriptor opened with `>>` appends); or, when a
    // write fails, WriteFailed and the destination discarded. A write that
    // a signal interrupts is retried unless `stop` asks to stop.
    Expected<void> WriteAll(std::span<const std::uint8_t> bytes, StopToken stop);
    // WriteAll, then Commit.
    Expected<void> WriteAndCommit(std::span<const std::uint8_t> bytes, StopToken stop);
    // Throws the written bytes away; the final name keeps what it had.
    void Discard();

    const std::string& Path() const { return path_; }
    // Its name in its folder.
    const std::string& Name() const { return name_; }
    // The folder the file goes into; none for a file written straight through.
    const std::shared_ptr<OpenFolder>& Folder() const { return folder_; }
    bool WritesStraightThrough() const { return straightThrough_; }
    // Whether a file of that name was there before, to be replaced by Commit.
    bool Replaces() const { return replaces_; }
    // What a write that failed part way leaves where the user looks.
    std::string WhatFailureLeaves() const;

private:
    DestinationFile(std::string path, DestinationPolicy policy, bool replaces)
        : path_(std::move(path)), policy_(policy), replaces_(replaces) {}
    // Makes the temporary file in `folder`, to become `name` there.
    Expected<void> MakeTemporary(std::shared_ptr<OpenFolder> folder, std::string name, const FileInfo* replaced);
    // Closes what is open, keeping the first failure.
    int CloseStraight();

    std::unique_ptr<OpenFile> straight_;       // a device, a pipe, a descriptor of the host's
    std::unique_ptr<TemporaryFile> temporary_; // until committed or discarded
    std::shared_ptr<OpenFolder> folder_;       // where the temporary file goes
    std::string name_;                         // its name there: a link followed, under Replace
    std::string path_;                         // as given, for messages
    DestinationPolicy policy_;
    bool replaces_;
    bool straightThrough_ = false;
};

// The folder the file `path` is in: "." for a bare name.
std::string FolderOf(const std::string& path);

// Whether two paths name one place, as written, for places that need not be
// there yet ("songs", "./songs/" and its absolute path are one).
bool SamePlace(const std::string& a, const std::string& b);

// Whether files can be made in `folder`: a file is made there and removed
// again (one without a name where the file system allows, so that not even
// the folder's time changes), or, when `createNothing`, the platform is asked.
// DestinationUnavailable, with the folder as path, when they cannot.
Expected<void> CheckFolderTakesFiles(Platform& platform, const std::string& folder, bool createNothing);

// Writes all of `bytes` to `path` through a DestinationFile: under a
// temporary name, put in place only when whole (straight through what is
// not a regular file), as WriteAndCommit.
Expected<void> WriteWholeFile(Platform& platform, const std::string& path, DestinationPolicy policy,
                              std::span<const std::uint8_t> bytes, const std::vector<FileIdentity>& guarded,
                              StopToken stop);

} // namespace tembrix
