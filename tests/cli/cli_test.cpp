#include "cli/run_cli.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tools/song_writer.h"

namespace tembrix {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

SongSpec SmallSong() {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}};
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 96), NoteRecord(96, 0, 62, 100, 96), EndRecord()};
    return song;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Raises SIGINT at its first pump, as a user pressing Ctrl-C would.
class InterruptingStatusWindow final : public StatusWindow {
public:
    void SetStatusLine(int, std::string_view) override {}
    void PumpPendingMessage() override {
        if (!raised_) std::raise(SIGINT);
        raised_ = true;
    }

private:
    bool raised_ = false;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tembrix_cli_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        song_ = (dir_ / "tnb00000.sng").string();
        out_ = (dir_ / "out.mid").string();
        WriteFile(song_, BuildSongFile(SmallSong()));
    }
    void TearDown() override {
        fs::remove_all(dir_);
        AbortRequested = 0;
    }

    int Run(std::vector<std::string> args, StatusWindow* statusWindow = nullptr) {
        args.insert(args.begin(), "tembrix");
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        out_text_.str("");
        err_text_.str("");
        const int argc = static_cast<int>(argv.size());
        return statusWindow ? RunCli(argc, argv.data(), out_text_, err_text_, *statusWindow)
                            : RunCli(argc, argv.data(), out_text_, err_text_);
    }
    std::string Out() const { return out_text_.str(); }
    std::string Err() const { return err_text_.str(); }
    // One line, naming `name`.
    void ExpectOneLineNaming(const std::string& name) const {
        const std::string err = Err();
        EXPECT_NE(err.find(name), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }

    fs::path dir_;
    std::string song_, out_;
    std::ostringstream out_text_, err_text_;
};

TEST_F(Cli, ConvertsSilently) {
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 0);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "");
    const Bytes midi = ReadFile(out_);
    ASSERT_GE(midi.size(), 14u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
}

TEST_F(Cli, RefusesAShortFileAndWritesNothing) {
    Bytes song = BuildSongFile(SmallSong());
    song.resize(100);
    WriteFile(song_, song);
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 3);
    ExpectOneLineNaming(song_);
    EXPECT_FALSE(fs::exists(out_));

    WriteFile(out_, {1, 2, 3});
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 3);
    EXPECT_EQ(ReadFile(out_), (Bytes{1, 2, 3}));
}

TEST_F(Cli, NamesTheCauseWhenTheSongOrDestinationCannotBeUsed) {
    const std::string missing = (dir_ / "missing.sng").string();
    EXPECT_EQ(Run({"convert", missing, "-o", out_}), 3);
    ExpectOneLineNaming(missing);
    EXPECT_NE(Err().find("No such file or directory"), std::string::npos);

    const std::string nowhere = (dir_ / "no folder" / "out.mid").string();
    EXPECT_EQ(Run({"convert", song_, "-o", nowhere}), 3);
    ExpectOneLineNaming(nowhere);

    EXPECT_EQ(Run({"convert", song_, "-o", song_}), 3);
    EXPECT_EQ(ReadFile(song_), BuildSongFile(SmallSong()));
}

TEST_F(Cli, AWriteFailureExitsOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(Run({"convert", song_, "-o", "/dev/full"}), 1);
    ExpectOneLineNaming("/dev/full");
}

TEST_F(Cli, ADamagedSongConvertsWithAWarning) {
    SongSpec song = SmallSong();
    song.tracks[0].pop_back();
    song.trackPlacements[0].length = 60;  // past the end of the file
    WriteFile(song_, BuildSongFile(song));
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 0);
    ExpectOneLineNaming(song_);
    EXPECT_NE(Err().find("warning"), std::string::npos) << Err();
    EXPECT_TRUE(fs::exists(out_));
    EXPECT_GT(fs::file_size(out_), 14u);
}

TEST_F(Cli, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"convert"},
        {"convert", song_},
        {"convert", song_, "-o"},
        {"convert", song_, "-o", out_, "--frobnicate"},
        {"transmogrify"},
        {"convert", dir_.string(), "-o", out_},  // a folder is a disk, not a song file
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Run(args), 2) << testing::PrintToString(args);
        EXPECT_NE(Err(), "") << testing::PrintToString(args);
    }
    EXPECT_FALSE(fs::exists(out_));
}

TEST_F(Cli, HelpAndVersion) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(Out().find("convert"), std::string::npos) << Out();
    EXPECT_EQ(Run({"convert", "--help"}), 0);
    EXPECT_NE(Out().find("--output"), std::string::npos) << Out();
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(Out(), "tembrix " TEMBRIX_VERSION "\n");
}

TEST_F(Cli, CtrlCStopsTheConversionAndSaysTheOutputIsIncomplete) {
    InterruptingStatusWindow interrupting;
    EXPECT_EQ(Run({"convert", song_, "-o", out_}, &interrupting), 130);
    ExpectOneLineNaming(out_);
    EXPECT_NE(Err().find("incomplete"), std::string::npos) << Err();
    EXPECT_TRUE(fs::exists(out_));

    // The handler is gone again once the command is over.
    struct sigaction current {};
    ::sigaction(SIGINT, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    // And the next conversion starts afresh.
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 0);
}

} // namespace
} // namespace tembrix
