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
class RecordingPlatform final : public ForwardingPlatform {
public:
    explicit RecordingPlatform(Platform& inner) : ForwardingPlatform(inner) {}

    std::vector<std::string> calls;
    std::function<void(const std::string& target)> beforeCommit;

    SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary(const std::string& folder) override {
        SystemResult<std::unique_ptr<TemporaryFile>> made = inner_.CreateTemporary(folder);
        if (made) made.value = std::make_unique<Recorded>(std::move(made.value), *this);
        return made;
    }
    int SyncFolder(const std::string& folder) override {
        calls.push_back("sync folder " + folder);
        return inner_.SyncFolder(folder);
    }
    int SyncFileSystem(const std::string& folder) override {
        calls.push_back("sync file system of " + folder);
        return inner_.SyncFileSystem(folder);
    }

private:
    class Recorded final : public ForwardingTemporary {
    public:
        Recorded(std::unique_ptr<TemporaryFile> inner, RecordingPlatform& owner)
            : ForwardingTemporary(std::move(inner)), owner_(owner) {}
        int SyncData() override {
            owner_.calls.push_back("sync data");
            return inner_->SyncData();
        }
        int Commit(const std::string& target, Replacing replacing) override {
            owner_.calls.push_back("commit " + target);
            if (owner_.beforeCommit) owner_.beforeCommit(target);
            return inner_->Commit(target, replacing);
        }

    private:
        RecordingPlatform& owner_;
    };
};

} // namespace tembrix
