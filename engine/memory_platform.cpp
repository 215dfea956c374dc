/*
 * Keeps a file system in memory as a map from normalised path to node, where a regular file's node
 * shares its byte vector with the handles opened on it. Lookups and changes of the map run under
 * one mutex and report failure as errno values. A temporary file gathers bytes of its own, which
 * enter the map only through Place at commit. A folder handle holds just a key and asks the
 * platform anew for what it looks up.
 */
#include "engine/memory_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace tembrix {

namespace {

// Every path as one key: absolute, without "." or "..", without a trailing '/'.
std::string Key(const std::string& path) {
    // The slash in front roots a relative path: "a/../b/" becomes "/b/" here and "/b" after the
    // loop.
    std::string key = std::filesystem::path("/" + path).lexically_normal().generic_string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// Expects a result of Key: "/a/b" gives "/a", "/a" gives "/", and the root is its own parent.
std::string ParentKey(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    return slash == 0 ? std::string("/") : key.substr(0, slash);
}

// Pairs the errno with an empty value. For byte counts that is 0, so Read and Write can add it to
// the position without asking whether the call failed.
template <typename T>
SystemResult<T> Failed(int error) {
    return {T{}, error};
}

// One handle on a node's bytes, which stay shared with the platform: what
// is written shows at once under every name, as a real file's bytes do.
class MemoryFile : public virtual OpenFile {
public:
    // `bytes` is null for a folder: such a handle still answers Info, but its reads give EISDIR.
    MemoryFile(std::shared_ptr<std::vector<std::uint8_t>> bytes, FileInfo info, bool writable,
               std::uint64_t capacity = UINT64_MAX)
        : bytes_(std::move(bytes)), info_(info), writable_(writable), capacity_(capacity) {}

    SystemResult<std::size_t> Read(std::span<std::uint8_t> out) override {
        const SystemResult<std::size_t> got = ReadAt(position_, out);
        position_ += got.value;
        return got;
    }
    SystemResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (closed_) return Failed<std::size_t>(EBADF);
        if (!bytes_) return Failed<std::size_t>(EISDIR);
        // Reading at or past the end succeeds with 0 bytes, which ReadFully in FileByteSource
        // takes as the end of the file. It also keeps the subtraction below from wrapping.
        if (offset >= bytes_->size()) return {0};
        const std::size_t count = std::min<std::size_t>(out.size(), bytes_->size() - static_cast<std::size_t>(offset));
        std::memcpy(out.data(), bytes_->data() + offset, count);
        return {count};
    }
    SystemResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
        const SystemResult<std::size_t> put = WriteAt(position_, bytes);
        position_ += put.value;
        return put;
    }
    SystemResult<std::size_t> WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (closed_ || !writable_) return Failed<std::size_t>(EBADF);
        // A write that starts at the capacity fails, but one that crosses it is cut short: with a
        // capacity of 10, 8 bytes at offset 6 store 4 and return 4, and the next try at offset 10
        // gets ENOSPC.
        if (offset >= capacity_ && !bytes.empty()) return Failed<std::size_t>(ENOSPC);
        bytes = bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), capacity_ - offset)));
        const std::size_t at = static_cast<std::size_t>(offset);
        // Only ever grows, so overwriting the middle keeps the tail. A gap between the old end and
        // the offset is filled with zeros.
        if (bytes_->size() < at + bytes.size()) bytes_->resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), bytes_->begin() + static_cast<std::ptrdiff_t>(at));
        return {bytes.size()};
    }
    SystemResult<FileInfo> Info() override {
        if (closed_) return Failed<FileInfo>(EBADF);
        // The size comes from the shared bytes at this moment, so growth through another handle
        // shows. The other fields are this handle's own copy.
        FileInfo info = info_;
        if (bytes_) info.size = bytes_->size();
        return {info};
    }
    bool OpenForWriting() const override { return writable_; }
    // Changes this handle's info alone; the platform's Status answers a fixed 0644 for files.
    int SetPermissions(std::uint32_t permissions) override {
        info_.permissions = permissions;
        return 0;
    }
    int SyncData() override { return closed_ ? EBADF : 0; }
    // Leaves `bytes_` in place, because Commit closes first and hands the vector over afterwards.
    int Close() override {
        closed_ = true;
        return 0;
    }

protected:
    std::shared_ptr<std::vector<std::uint8_t>> bytes_;
    bool closed_ = false;

private:
    FileInfo info_;
    bool writable_;
    std::uint64_t capacity_;
    // Shared by Read and Write; ReadAt and WriteAt leave it alone.
    std::uint64_t position_ = 0;
};

// Bytes of its own until the commit hands them to the platform.
class MemoryTemporary final : public MemoryFile, public TemporaryFile {
public:
    MemoryTemporary(MemoryPlatform& platform, std::string folder, std::uint64_t capacity)
        : MemoryFile(std::make_shared<std::vector<std::uint8_t>>(), FileInfo{FileKind::Regular, 0, {}, 0644}, true,
                     capacity),
          platform_(platform), folder_(std::move(folder)) {}

    int Commit(const std::string& name, Replacing replacing) override {
        if (closed_) return EBADF;
        // Closed before the name is checked, so a failed commit uses the file up too: a second try
        // gives EBADF.
        Close();
        if (name.empty() || name.find('/') != std::string::npos) return EINVAL;
        return platform_.Place(folder_ + "/" + name, std::move(bytes_), replacing);
    }
    // Closing is enough, since the bytes never had a name in the platform.
    void Discard() override { Close(); }

private:
    MemoryPlatform& platform_;
    std::string folder_;
};

// A folder by its name: nothing here can be put in its place.
class MemoryFolder final : public OpenFolder {
public:
    MemoryFolder(MemoryPlatform& platform, std::string key) : platform_(platform), key_(std::move(key)) {}

    const std::string& Path() const override { return key_; }
    SystemResult<FileInfo> Status(const std::string& name) override { return platform_.Status(At(name), false); }
    SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& name) override {
        return platform_.OpenForReading(At(name), {.followLinks = false, .waitForWriter = false});
    }
    SystemResult<std::shared_ptr<OpenFolder>> Subfolder(const std::string& name, bool make) override {
        // A folder is made only if this one accepts writes and the name is free. Otherwise the
        // call below supplies the answer: the existing folder, ENOTDIR for a file of that name, or
        // ENOENT where making was refused.
        if (make && platform_.MayWriteInto(key_) == 0 && !platform_.Status(At(name), false))
            platform_.AddFolder(At(name));
        return platform_.OpenFolderAt(At(name));
    }
    SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary() override {
        // An early refusal only: Place checks the folder again at commit, as it may have become
        // read-only since.
        if (const int refused = platform_.MayWriteInto(key_); refused != 0)
            return Failed<std::unique_ptr<TemporaryFile>>(refused);
        return {std::make_unique<MemoryTemporary>(platform_, key_, platform_.FileCapacity())};
    }
    int Sync() override { return platform_.Status(key_, false) ? 0 : ENOENT; }
    int SyncFileSystem() override { return Sync(); }

private:
    // The root is the one key that ends in a slash, so it must not get a second.
    std::string At(const std::string& name) const { return key_ == "/" ? "/" + name : key_ + "/" + name; }

    MemoryPlatform& platform_;
    std::string key_;
};

} // namespace

MemoryPlatform::MemoryPlatform() {
    // The root has to exist before any other node: AddFolderLocked climbs from parent to parent
    // and ends its recursion at the latest here.
    nodes_["/"] = Node{FileKind::Folder, nullptr, nextInode_++};
}

// Call with `mutex_` held. Missing parents are made first, so "/a/b" makes "/a" and then "/a/b".
// If the climb meets a file, the answer is ENOTDIR and nothing is made.
int MemoryPlatform::AddFolderLocked(const std::string& path) {
    const std::string key = Key(path);
    if (const auto found = nodes_.find(key); found != nodes_.end())
        return found->second.kind == FileKind::Folder ? 0 : ENOTDIR;
    if (const int parent = AddFolderLocked(ParentKey(key)); parent != 0) return parent;
    nodes_[key] = Node{FileKind::Folder, nullptr, nextInode_++};
    return 0;
}

void MemoryPlatform::AddFolder(const std::string& path) {
    const std::lock_guard lock(mutex_);
    AddFolderLocked(path);
}

void MemoryPlatform::AddFile(const std::string& path, std::vector<std::uint8_t> bytes) {
    const std::lock_guard lock(mutex_);
    const std::string key = Key(path);
    AddFolderLocked(ParentKey(key));
    // A fresh node even over an existing file: handles opened before keep the old bytes, and the
    // new inode tells the two apart.
    nodes_[key] = Node{FileKind::Regular, std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)), nextInode_++};
}

// Hands out a copy, so later writes do not show in it. A folder gives nullopt just as a missing
// path does.
std::optional<std::vector<std::uint8_t>> MemoryPlatform::Bytes(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = nodes_.find(Key(path));
    if (found == nodes_.end() || !found->second.bytes) return std::nullopt;
    return *found->second.bytes;
}

// The flag holds for this folder alone, not for those beneath it, and an unknown path is ignored.
// AddFile and AddFolder do not consult it.
void MemoryPlatform::SetReadOnly(const std::string& folder, bool readOnly) {
    const std::lock_guard lock(mutex_);
    if (const auto found = nodes_.find(Key(folder)); found != nodes_.end()) found->second.readOnly = readOnly;
}

SystemResult<FileInfo> MemoryPlatform::Status(const std::string& path, bool) {
    const std::lock_guard lock(mutex_);
    const auto found = nodes_.find(Key(path));
    if (found == nodes_.end()) return Failed<FileInfo>(ENOENT);
    const Node& node = found->second;
    const std::uint64_t size = node.bytes ? node.bytes->size() : 0;
    // The first part of the identity is the same for every node; the inode alone tells files
    // apart.
    return {FileInfo{node.kind, size, {1, node.inode}, node.kind == FileKind::Folder ? 0755u : 0644u}};
}

SystemResult<std::string> MemoryPlatform::Resolve(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const std::string key = Key(path);
    if (!nodes_.contains(key)) return Failed<std::string>(ENOENT);
    // With no links among the nodes, the key of an existing path is already its resolved form.
    return {key};
}

SystemResult<std::vector<std::string>> MemoryPlatform::ListFolder(const std::string& folder) {
    const std::lock_guard lock(mutex_);
    const std::string key = Key(folder);
    const auto found = nodes_.find(key);
    if (found == nodes_.end()) return Failed<std::vector<std::string>>(ENOENT);
    if (found->second.kind != FileKind::Folder) return Failed<std::vector<std::string>>(ENOTDIR);
    std::vector<std::string> names;
    // Goes through all nodes for direct children: listing "/a" takes "/a/b" but not "/a/b/c". The
    // root is its own parent and would otherwise list itself.
    for (const auto& [path, node] : nodes_)
        if (path != "/" && ParentKey(path) == key) names.push_back(path.substr(path.rfind('/') + 1));
    return {std::move(names)};
}

SystemResult<std::unique_ptr<OpenFile>> MemoryPlatform::OpenForReading(const std::string& path, ReadOptions) {
    const std::lock_guard lock(mutex_);
    const auto found = nodes_.find(Key(path));
    if (found == nodes_.end()) return Failed<std::unique_ptr<OpenFile>>(ENOENT);
    const Node& node = found->second;
    // The size can stay 0 here, as MemoryFile::Info fills it in from the bytes.
    const FileInfo info{node.kind, 0, {1, node.inode}, node.kind == FileKind::Folder ? 0755u : 0644u};
    return {std::make_unique<MemoryFile>(node.bytes, info, false)};
}

// Opens existing files only and keeps their contents: nothing is created or truncated.
SystemResult<std::unique_ptr<OpenFile>> MemoryPlatform::OpenForWriting(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const auto found = nodes_.find(Key(path));
    if (found == nodes_.end()) return Failed<std::unique_ptr<OpenFile>>(ENOENT);
    const Node& node = found->second;
    if (!node.bytes) return Failed<std::unique_ptr<OpenFile>>(EISDIR);
    return {std::make_unique<MemoryFile>(node.bytes, FileInfo{node.kind, 0, {1, node.inode}, 0644}, true, capacity_)};
}

// Takes no lock itself, since Status does so for the lookup. The handle refers back to this
// platform, which must outlive it.
SystemResult<std::shared_ptr<OpenFolder>> MemoryPlatform::OpenFolderAt(const std::string& path) {
    const SystemResult<FileInfo> there = Status(path, true);
    if (!there) return Failed<std::shared_ptr<OpenFolder>>(there.error);
    if (there.value.kind != FileKind::Folder) return Failed<std::shared_ptr<OpenFolder>>(ENOTDIR);
    return {std::make_shared<MemoryFolder>(*this, Key(path))};
}

SystemResult<std::unique_ptr<OpenFile>> MemoryPlatform::OpenDescriptor(int) {
    return Failed<std::unique_ptr<OpenFile>>(EBADF);
}

int MemoryPlatform::MayWriteInto(const std::string& folder) {
    const std::lock_guard lock(mutex_);
    const auto found = nodes_.find(Key(folder));
    if (found == nodes_.end()) return ENOENT;
    if (found->second.kind != FileKind::Folder) return ENOTDIR;
    return found->second.readOnly ? EACCES : 0;
}

// Only the name goes: a handle still open shares the bytes and keeps them alive.
int MemoryPlatform::Remove(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const auto found = nodes_.find(Key(path));
    if (found == nodes_.end()) return ENOENT;
    if (found->second.kind == FileKind::Folder) return EISDIR;
    nodes_.erase(found);
    return 0;
}

// Checks and insertion share one lock, so of two commits to the same new name with
// Replacing::Never, exactly one can succeed. The target is judged before its folder: an existing
// name gives EEXIST even where the folder is read-only.
int MemoryPlatform::Place(const std::string& target, std::shared_ptr<std::vector<std::uint8_t>> bytes,
                          Replacing replacing) {
    const std::lock_guard lock(mutex_);
    const std::string key = Key(target);
    if (const auto found = nodes_.find(key); found != nodes_.end()) {
        if (replacing == Replacing::Never) return EEXIST;
        if (found->second.kind == FileKind::Folder) return EISDIR;
    }
    const auto parent = nodes_.find(ParentKey(key));
    if (parent == nodes_.end()) return ENOENT;
    if (parent->second.readOnly) return EACCES;
    // Replacing swaps the whole node, so handles on the former file go on with its old bytes.
    nodes_[key] = Node{FileKind::Regular, std::move(bytes), nextInode_++};
    return 0;
}

} // namespace tembrix
