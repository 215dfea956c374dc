/*
 * Passes calls on a platform, a temporary file or an open folder to a wrapped object, with
 * arguments and results unchanged, so that a subclass replaces just the calls it cares about. The
 * wrapping is one level deep: files and folders that come back are the inner object's own. To
 * reach a temporary file, a test overrides OpenFolderAt to return its ForwardingFolder, and that
 * folder's CreateTemporary to return its ForwardingTemporary.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform_interface.h"

namespace tembrix {

// A platform that hands every call on to another: a fault test overrides
// the calls it wants to fail, record or race, and leaves the rest real.
class ForwardingPlatform : public Platform {
public:
    // Keeps a reference and owns nothing, so `inner` must outlive this object.
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

    SystemResult<FileInfo> Status(const std::string& path, bool followLinks) override {
        return inner_.Status(path, followLinks);
    }
    SystemResult<std::string> Resolve(const std::string& path) override { return inner_.Resolve(path); }
    SystemResult<std::vector<std::string>> ListFolder(const std::string& folder) override {
        return inner_.ListFolder(folder);
    }
    // Reads on the file returned here do not pass through this class; a test that wants to fail
    // them has to wrap the file in an override.
    SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& path, ReadOptions options) override {
        return inner_.OpenForReading(path, options);
    }
    SystemResult<std::unique_ptr<OpenFile>> OpenForWriting(const std::string& path) override {
        return inner_.OpenForWriting(path);
    }
    SystemResult<std::shared_ptr<OpenFolder>> OpenFolderAt(const std::string& path) override {
        return inner_.OpenFolderAt(path);
    }
    int DescriptorNamed(const std::string& path) override { return inner_.DescriptorNamed(path); }
    SystemResult<std::unique_ptr<OpenFile>> OpenDescriptor(int descriptor) override {
        return inner_.OpenDescriptor(descriptor);
    }
    int MayWriteInto(const std::string& folder) override { return inner_.MayWriteInto(folder); }
    int Remove(const std::string& path) override { return inner_.Remove(path); }

protected:
    // Open to subclasses, so that an override can do its own part and then make the real call.
    Platform& inner_;
};

// A temporary file that hands every call on to another.
class ForwardingTemporary : public TemporaryFile {
public:
    // Takes the file over. The pointer must not be null, as no call checks it.
    explicit ForwardingTemporary(std::unique_ptr<TemporaryFile> inner) : inner_(std::move(inner)) {}

    SystemResult<std::size_t> Read(std::span<std::uint8_t> out) override { return inner_->Read(out); }
    SystemResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return inner_->ReadAt(offset, out);
    }
    SystemResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override { return inner_->Write(bytes); }
    SystemResult<std::size_t> WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        return inner_->WriteAt(offset, bytes);
    }
    SystemResult<FileInfo> Info() override { return inner_->Info(); }
    bool OpenForWriting() const override { return inner_->OpenForWriting(); }
    int SetPermissions(std::uint32_t permissions) override { return inner_->SetPermissions(permissions); }
    int SyncData() override { return inner_->SyncData(); }
    int Close() override { return inner_->Close(); }
    // An override can act on either side of the inner call: before it the target is not yet
    // replaced by this file, after it the result is known.
    int Commit(const std::string& target, Replacing replacing) override { return inner_->Commit(target, replacing); }
    // Runs when called and not on destruction; destroying the wrapper just destroys the inner
    // file, whose own destructor decides what becomes of it.
    void Discard() override { inner_->Discard(); }

protected:
    std::unique_ptr<TemporaryFile> inner_;
};

// An open folder that hands every call on to another.
class ForwardingFolder : public OpenFolder {
public:
    // Shares the folder, so it stays open at least as long as this wrapper; it must not be null
    // either.
    explicit ForwardingFolder(std::shared_ptr<OpenFolder> inner) : inner_(std::move(inner)) {}

    const std::string& Path() const override { return inner_->Path(); }
    SystemResult<FileInfo> Status(const std::string& name) override { return inner_->Status(name); }
    SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& name) override {
        return inner_->OpenForReading(name);
    }
    // The subfolder comes back unwrapped, so overrides here do not apply below this folder unless
    // this call is overridden too.
    SystemResult<std::shared_ptr<OpenFolder>> Subfolder(const std::string& name, bool make) override {
        return inner_->Subfolder(name, make);
    }
    SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary() override { return inner_->CreateTemporary(); }
    int Sync() override { return inner_->Sync(); }
    int SyncFileSystem() override { return inner_->SyncFileSystem(); }

protected:
    std::shared_ptr<OpenFolder> inner_;
};

} // namespace tembrix
