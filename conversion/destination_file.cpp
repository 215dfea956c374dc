/*
 * Writes a file so that what was there survives until the new bytes are complete. Opening examines
 * the name, refuses what the policy or the guarded inputs forbid, and then makes a temporary file
 * in the destination's folder. WriteAll fills it, and Commit renames it into place; Discard, which
 * the destructor also calls, drops it. Descriptors, devices and pipes named by the user are
 * written straight through instead, with nothing to rename or restore. The checks made ahead of
 * time share the same examination, so they refuse for the same reasons.
 */
#include "conversion/destination_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "engine/stop_token.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

Unexpected Refused(ErrorKind kind, const std::string& path, int systemError = 0) {
    return Fail({kind, path, systemError});
}

// What is in the way of a file, said as such: no --force could replace it.
std::string KindOf(FileKind kind) {
    // An empty text is for kinds without words here, and Describe then uses its general sentence.
    switch (kind) {
    case FileKind::Folder: return "a folder";
    case FileKind::Pipe: return "a named pipe";
    case FileKind::CharacterDevice:
    case FileKind::BlockDevice: return "a device";
    case FileKind::Socket: return "a socket";
    default: return {};
    }
}

// What is at a destination's name, once it passed the refusals.
struct Found {
    // Where the bytes really go. It differs from the path asked for only when a typed path was
    // resolved through a link.
    std::string target;
    bool exists = false;
    FileInfo info;
};

// `status` is what the name the file goes to holds.
Expected<Found> Examine(Found found, const SystemResult<FileInfo>& status, const std::string& path,
                        DestinationPolicy policy, const std::vector<FileIdentity>& guarded) {
    const bool typed = policy == DestinationPolicy::Replace;
    // A status that failed for whatever reason counts as nothing being there, and info then stays
    // unset.
    found.exists = bool(status);
    if (!found.exists) return found;
    found.info = status.value;
    const FileKind kind = found.info.kind;
    // Tested before the kind and the policy, so that even Replace cannot overwrite a file being
    // read. Identities are compared, not paths, so another name for the same file is caught too.
    if (IsOneOf(found.info.identity, guarded)) return Refused(ErrorKind::DestinationIsInput, path);
    // A folder typed as the file to write cannot be created, as any program says.
    if (kind == FileKind::Folder && typed) return Refused(ErrorKind::DestinationUnavailable, path, EISDIR);
    if (kind != FileKind::Regular && kind != FileKind::Link && !typed)
        return Fail({ErrorKind::DestinationNotAFile, path, 0, KindOf(kind)});
    // Comes after the test of kinds, so that a folder in the way is called a folder and not just
    // something that already exists.
    if (policy == DestinationPolicy::CreateNew) return Refused(ErrorKind::DestinationExists, path, EEXIST);
    return found;
}

Expected<Found> Examine(Platform& platform, const std::string& path, DestinationPolicy policy,
                        const std::vector<FileIdentity>& guarded) {
    const bool typed = policy == DestinationPolicy::Replace;
    Found found{path, false, {}};
    // Where a typed path that is a link really writes: the file it names.
    if (typed)
        if (SystemResult<std::string> resolved = platform.Resolve(path); resolved) found.target = resolved.value;
    // Errors carry the path as it was given, not the target behind a link, so that people
    // recognise it.
    return Examine(found, platform.Status(found.target, typed), path, policy, guarded);
}

} // namespace

std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = PathOf(path).parent_path();
    // "song.mid" has no parent and gives ".", while "out/song.mid" gives "out".
    return parent.empty() ? std::string(".") : TextOf(parent);
}

// Compares by text after making both paths absolute, so neither has to exist and links are not
// followed: "out/../a" and "a" are the same place.
bool SamePlace(const std::string& a, const std::string& b) {
    const auto normal = [](const std::string& path) {
        std::error_code ec;
        std::filesystem::path place = std::filesystem::absolute(PathOf(path), ec).lexically_normal();
        // "/tmp/out/" ends in an empty file name; taking its parent gives "/tmp/out", so that a
        // trailing slash makes no difference.
        return place.has_filename() ? place : place.parent_path();
    };
    return normal(a) == normal(b);
}

// One identity or none, as a list that can serve as `guarded`. A path that is empty or cannot be
// examined gives an empty list, which guards nothing.
std::vector<FileIdentity> IdentityOf(Platform& platform, const std::string& path) {
    if (path.empty()) return {};
    const SystemResult<FileInfo> status = platform.Status(path, true);
    if (!status) return {};
    return {status.value.identity};
}

std::vector<FileIdentity> IdentityOfDescriptor(Platform& platform, int fd) {
    const SystemResult<std::unique_ptr<OpenFile>> file = platform.OpenDescriptor(fd);
    if (!file) return {};
    const SystemResult<FileInfo> info = file.value->Info();
    if (!info) return {};
    return {info.value.identity};
}

bool IsOneOf(const FileIdentity& file, const std::vector<FileIdentity>& files) {
    return std::find(files.begin(), files.end(), file) != files.end();
}

// Creates nothing and reserves nothing: the name may be taken between this and Open, which
// therefore examines it again.
Expected<void> DestinationFile::Check(Platform& platform, const std::string& path, DestinationPolicy policy,
                                      const std::vector<FileIdentity>& guarded) {
    if (Expected<Found> found = Examine(platform, path, policy, guarded); !found) return Fail(found.error());
    return {};
}

Expected<void> DestinationFile::CheckIn(OpenFolder& folder, const std::string& name, DestinationPolicy policy,
                                        const std::vector<FileIdentity>& guarded) {
    const std::string path = JoinPath(folder.Path(), name);
    // The status is asked of the open folder by name; the joined path serves for the messages.
    if (Expected<Found> found = Examine({path, false, {}}, folder.Status(name), path, policy, guarded); !found)
        return Fail(found.error());
    return {};
}

// Takes one of three ways: a descriptor the path names, a device or pipe opened as it is, or a
// temporary file beside the target.
Expected<DestinationFile> DestinationFile::Open(Platform& platform, const std::string& path, DestinationPolicy policy,
                                                const std::vector<FileIdentity>& guarded) {
    Expected<Found> found = Examine(platform, path, policy, guarded);
    if (!found) return Fail(found.error());
    DestinationFile destination(path, policy, found->exists);
    const FileKind kind = found->info.kind;
    // Takes over an open file as the destination itself. No temporary is made, so bytes written
    // before a failure stay written.
    const auto straight = [&](SystemResult<std::unique_ptr<OpenFile>> file) -> Expected<DestinationFile> {
        if (!file) return Refused(ErrorKind::DestinationUnavailable, path, file.error);
        // A descriptor open for reading alone is refused here, before any byte is produced for it,
        // instead of at the first write.
        if (!file.value->OpenForWriting()) return Refused(ErrorKind::DestinationUnavailable, path, EBADF);
        destination.straight_ = std::move(file.value);
        destination.straightThrough_ = true;
        destination.replaces_ = true;
        // The destination belongs to the enclosing function and is captured by reference, so it
        // must be moved out explicitly.
        return Expected<DestinationFile>(std::move(destination));
    };
    // /dev/stdout and its kin: the descriptor itself, where the shell put
    // it, even on a regular file (appended to, after `>>`).
    if (const int named = policy == DestinationPolicy::Replace ? platform.DescriptorNamed(path) : -1; named >= 0)
        return straight(platform.OpenDescriptor(named));
    // A device or a pipe the user named: there is nothing to keep.
    if (found->exists && kind != FileKind::Regular && kind != FileKind::Link)
        return straight(platform.OpenForWriting(found->target));
    // The temporary has to be in the target's own folder, since a rename cannot cross file
    // systems. Using the target and not the path keeps a typed link in place and replaces the file
    // it names.
    SystemResult<std::shared_ptr<OpenFolder>> folder = platform.OpenFolderAt(FolderOf(found->target));
    if (!folder) return Refused(ErrorKind::DestinationUnavailable, path, folder.error);
    const bool replacesFile = found->exists && kind == FileKind::Regular;
    if (Expected<void> made = destination.MakeTemporary(
            std::move(folder.value), TextOf(PathOf(found->target).filename()), replacesFile ? &found->info : nullptr);
        !made)
        return Fail(made.error());
    return destination;
}

Expected<DestinationFile> DestinationFile::OpenIn(std::shared_ptr<OpenFolder> folder, const std::string& name,
                                                  DestinationPolicy policy, const std::vector<FileIdentity>& guarded) {
    // The path and the status are taken from the folder before it is moved into MakeTemporary
    // below.
    const std::string path = JoinPath(folder->Path(), name);
    Expected<Found> found = Examine({path, false, {}}, folder->Status(name), path, policy, guarded);
    if (!found) return Fail(found.error());
    DestinationFile destination(path, policy, found->exists);
    // A link passes the examination, but it is not a regular file, so no permissions are taken
    // over from it.
    const bool replacesFile = found->exists && found->info.kind == FileKind::Regular;
    if (Expected<void> made = destination.MakeTemporary(std::move(folder), name, replacesFile ? &found->info : nullptr);
        !made)
        return Fail(made.error());
    return destination;
}

Expected<void> DestinationFile::MakeTemporary(std::shared_ptr<OpenFolder> folder, std::string name,
                                              const FileInfo* replaced) {
    // The members are set only once this has succeeded, so a failure leaves a destination with
    // nothing to discard.
    SystemResult<std::unique_ptr<TemporaryFile>> temporary = folder->CreateTemporary();
    if (!temporary) return Refused(ErrorKind::DestinationUnavailable, path_, temporary.error);
    // A replaced file keeps its permissions.
    if (replaced) temporary.value->SetPermissions(replaced->permissions);
    temporary_ = std::move(temporary.value);
    folder_ = std::move(folder);
    name_ = std::move(name);
    return {};
}

// The pointers moved from are left null, so the destructor of the old object finds nothing to
// close or discard.
DestinationFile::DestinationFile(DestinationFile&& other) noexcept
    : straight_(std::move(other.straight_)), temporary_(std::move(other.temporary_)), folder_(std::move(other.folder_)),
      name_(std::move(other.name_)), path_(std::move(other.path_)), policy_(other.policy_), replaces_(other.replaces_),
      straightThrough_(other.straightThrough_) {}

// Drops whatever was not committed. After a Commit the temporary is already released, so the
// finished file is not touched.
DestinationFile::~DestinationFile() {
    Discard();
}

// Returns the system error of the close, or 0, also when nothing is open. The result matters
// because some file systems report a failed write only at the close.
int DestinationFile::CloseStraight() {
    if (!straight_) return 0;
    const int closed = straight_->Close();
    // Released even when the close failed, so that it is not closed a second time.
    straight_.reset();
    return closed;
}

// To be called once the bytes are written. With Batched the caller answers for flushing the data
// before and syncing the folder after, as CommitBatch does for many files at once.
Expected<void> DestinationFile::Commit(Flushing flushing) {
    // No temporary means a destination written straight through. WriteAll has normally closed it
    // by now, and then there is nothing left to do.
    if (!temporary_) {
        if (const int closed = CloseStraight(); closed != 0)
            return Fail({ErrorKind::WriteFailed, path_, closed, WhatFailureLeaves()});
        return {};
    }
    // The data goes to disk before the rename; in the other order a crash could leave the final
    // name on a file whose contents never arrived.
    if (const int synced = flushing == Flushing::Here ? temporary_->SyncData() : 0; synced != 0) {
        const Error failure{ErrorKind::WriteFailed, path_, synced, WhatFailureLeaves()};
        Discard();
        return Fail(failure);
    }
    // The name was free when it was examined, but a file may have appeared since. Replacing::Never
    // lets the rename itself refuse, which comes back as EEXIST.
    const Replacing replacing = policy_ == DestinationPolicy::CreateNew ? Replacing::Never : Replacing::Allowed;
    const int error = temporary_->Commit(name_, replacing);
    // Released whether or not the rename worked. The folder and the name stay, because CommitBatch
    // still reads them after a refusal to compare the file that is there.
    temporary_.reset();
    if (error != 0)
        return Refused(error == EEXIST ? ErrorKind::DestinationExists : ErrorKind::DestinationUnavailable, path_,
                       error);
    // The file is in place either way; a folder that cannot be synced keeps
    // the rename as well as its file system can.
    if (flushing == Flushing::Here) folder_->Sync();
    return {};
}

Expected<void> DestinationFile::WriteAndCommit(std::span<const std::uint8_t> bytes, StopToken stop) {
    if (Expected<void> written = WriteAll(bytes, stop); !written) return written;
    return Commit();
}

Expected<void> DestinationFile::WriteAll(std::span<const std::uint8_t> bytes, StopToken stop) {
    OpenFile& file = File();
    int error = 0;
    // A write may take fewer bytes than offered: of 10 bytes, a first write of 4 leaves the last 6
    // for the next round. An interrupted write is tried again unless a stop was requested, and a
    // write that takes nothing without an error becomes EIO, or the loop would never end. Empty
    // input skips the loop.
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const SystemResult<std::size_t> put = file.Write(bytes.subspan(done));
        if (put && put.value > 0)
            done += put.value;
        else if (put || put.error != EINTR || stop.StopRequested())
            error = put ? EIO : put.error;
    }
    // A file written straight through is closed even after a failed write, and the first error is
    // the one kept. A temporary stays open for Commit.
    if (const int closed = CloseStraight(); error == 0) error = closed;
    if (error != 0) {
        const Error failure{ErrorKind::WriteFailed, path_, error, WhatFailureLeaves()};
        Discard();
        return Fail(failure);
    }
    return {};
}

// Asks the flag and not the pointer, because the straight file may already be closed and released
// when its failure is described.
std::string DestinationFile::WhatFailureLeaves() const {
    if (straightThrough_) return "it is incomplete";
    return replaces_ ? "the file that was there is kept" : "no file was made";
}

// May be called more than once, since what is released here is found null the next time.
void DestinationFile::Discard() {
    CloseStraight();
    if (temporary_) temporary_->Discard();
    temporary_.reset();
}

Expected<void> CheckFolderTakesFiles(Platform& platform, const std::string& folder, bool createNothing) {
    // A run that must leave no trace asks the platform whether writing is allowed; otherwise the
    // answer comes from really making a temporary file, which is dropped at once.
    if (createNothing) {
        if (const int refused = platform.MayWriteInto(folder); refused != 0)
            return Refused(ErrorKind::DestinationUnavailable, folder, refused);
        return {};
    }
    // A temporary file is made without a name where the file system can:
    // then not even the folder's time changes.
    SystemResult<std::unique_ptr<TemporaryFile>> temporary = platform.CreateTemporary(folder);
    if (!temporary) return Refused(ErrorKind::DestinationUnavailable, folder, temporary.error);
    temporary.value->Discard();
    return {};
}

// Opens, writes and commits in one call. A refusal comes before any byte is written, and a
// destination that fails later is discarded.
Expected<void> WriteWholeFile(Platform& platform, const std::string& path, DestinationPolicy policy,
                              std::span<const std::uint8_t> bytes, const std::vector<FileIdentity>& guarded,
                              StopToken stop) {
    Expected<DestinationFile> destination = DestinationFile::Open(platform, path, policy, guarded);
    if (!destination) return Fail(destination.error());
    return destination->WriteAndCommit(bytes, stop);
}

} // namespace tembrix
