#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/interrupt_guard.h"
#include "cli/run_cli.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tembrix {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Raises SIGINT, as a user pressing Ctrl-C would, at the first poll of the
// `conversion`-th conversion.
class InterruptingProgress final : public ProgressObserver {
public:
    explicit InterruptingProgress(int conversion = 1) : conversion_(conversion) {}
    void SongStarted() override { ++started_; }
    void Poll() override {
        if (raised_ || started_ < conversion_) return;
        raised_ = true;
        std::raise(SIGINT);
    }

private:
    int conversion_;
    int started_ = 0;
    bool raised_ = false;
};

// Which of the tool's streams stand for terminals.
struct Terminals {
    bool out = false;
    bool err = false;
    bool in = false;
};

// Runs the tool in-process in a fresh folder of its own, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    void TearDown() override { ClearInterrupt(); }

    int Run(std::vector<std::string> args, ProgressObserver* progress = nullptr, Terminals terminals = {},
            ProgressObserverMaker perDisk = {}) {
        args.insert(args.begin(), "tembrix");
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        out_text_.str("");
        err_text_.str("");
        NoProgress silent;
        Console console{out_text_, err_text_, terminals.out, terminals.err, devices_};
        console.in = in_;
        console.soundLibraries = soundLibraries_;
        console.inIsTerminal = terminals.in;
        console.environment = [this](const std::string& name) -> std::optional<std::string> {
            const auto found = environment_.find(name);
            if (found == environment_.end()) return std::nullopt;
            return found->second;
        };
        return RunCli(static_cast<int>(argv.size()), argv.data(), console, progress ? *progress : silent,
                      std::move(perDisk));
    }
    std::string Out() const { return out_text_.str(); }
    std::string Err() const { return err_text_.str(); }
    int ErrLines() const {
        const std::string err = Err();
        return static_cast<int>(std::count(err.begin(), err.end(), '\n'));
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    TempFolder folder_;
    fs::path dir_ = folder_.Path();
    std::ostringstream out_text_, err_text_;
    const PlayerDevices* devices_ = nullptr; // what `play` plays through: null for the real ones
    int in_ = -1;                            // the tool's standard input: none unless a test gives one
    SoundLibraries soundLibraries_;          // the installed ones unless a test names others
    // All the environment the tool sees, whatever the test process has.
    std::map<std::string, std::string> environment_;
};

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace tembrix
