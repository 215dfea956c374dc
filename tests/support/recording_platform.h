#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/forwarding_platform.h"

namespace tembrix {

// Notes, in order, the calls that make files survive a power cut: a
// temporary file's own flush, its commit under a name, the flush of a whole
// file system and of a folder. `beforeCommit`, when set, runs just before a
// commit reaches the platform, as a second run putting a file there would.
// A flush fails with `dataSyncFails` or `fileSystemSyncFails` when set, as
// a disk's error would make it.
class RecordingPlatform final : public ForwardingPlatform {
public:
    explicit RecordingPlatform(Platform& inner) : ForwardingPlatform(inner) {}

    std::vector<std::string> calls;
    std::function<void(const std::string& target)> beforeCommit;
    int dataSyncFails = 0;
    int fileSystemSyncFails = 0;

    SystemResult<std::shared_ptr<OpenFolder>> OpenFolderAt(const std::string& path) override {
        SystemResult<std::shared_ptr<OpenFolder>> opened = inner_.OpenFolderAt(path);
        if (opened) opened.value = std::make_shared<RecordedFolder>(std::move(opened.value), *this);
        return opened;
    }

private:
    class RecordedFolder final : public ForwardingFolder {
    public:
        RecordedFolder(std::shared_ptr<OpenFolder> inner, RecordingPlatform& owner)
            : ForwardingFolder(std::move(inner)), owner_(owner) {}
        SystemResult<std::shared_ptr<OpenFolder>> Subfolder(const std::string& name, bool make) override {
            SystemResult<std::shared_ptr<OpenFolder>> opened = inner_->Subfolder(name, make);
            if (opened) opened.value = std::make_shared<RecordedFolder>(std::move(opened.value), owner_);
            return opened;
        }
        SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary() override {
            SystemResult<std::unique_ptr<TemporaryFile>> made = inner_->CreateTemporary();
            if (made) made.value = std::make_unique<Recorded>(std::move(made.value), owner_, Path());
            return made;
        }
        int Sync() override {
            owner_.calls.push_back("sync folder " + Path());
            return inner_->Sync();
        }
        int SyncFileSystem() override {
            owner_.calls.push_back("sync file system of " + Path());
            return owner_.fileSystemSyncFails != 0 ? owner_.fileSystemSyncFails : inner_->SyncFileSystem();
        }

    private:
        RecordingPlatform& owner_;
    };

    class Recorded final : public ForwardingTemporary {
    public:
        Recorded(std::unique_ptr<TemporaryFile> inner, RecordingPlatform& owner, std::string folder)
            : ForwardingTemporary(std::move(inner)), owner_(owner), folder_(std::move(folder)) {}
        int SyncData() override {
            owner_.calls.push_back("sync data");
            return owner_.dataSyncFails != 0 ? owner_.dataSyncFails : inner_->SyncData();
        }
        int Commit(const std::string& name, Replacing replacing) override {
            const std::string target = folder_ + "/" + name;
            owner_.calls.push_back("commit " + target);
            if (owner_.beforeCommit) owner_.beforeCommit(target);
            return inner_->Commit(name, replacing);
        }

    private:
        RecordingPlatform& owner_;
        std::string folder_;
    };
};

} // namespace tembrix
