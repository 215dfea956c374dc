#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"
#include "tools/song_writer.h"

namespace tembrix::test {

using Bytes = std::vector<std::uint8_t>;

// "00 FF 03" -> {0x00, 0xFF, 0x03}; "'Setup'" puts the quoted text's characters.
Bytes Hex(std::string_view text);
std::string ToHex(const Bytes& bytes);

// Records the status lines and counts pump calls. Asks for an abort at the
// pump call numbered `abortAtPump` (1 is the first), or at the first pump
// after status line `abortAfterLine` was set.
class RecordingStatusWindow final : public StatusWindow {
public:
    void SetStatusLine(int controlId, std::string_view text) override {
        lines[controlId] = std::string(text);
        if (controlId == abortAfterLine) abortAtPump = pumps + 1;
    }
    void PumpPendingMessage() override {
        ++pumps;
        if (pumps == abortAtPump) AbortRequested = 1;
    }

    std::map<int, std::string> lines;
    long pumps = 0;
    long abortAtPump = -1;
    int abortAfterLine = -1;
};

// Names a TEST_P case by its `name` field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& caseInfo) const {
        return caseInfo.param.name;
    }
};

// Every engine test starts and ends with AbortRequested clear.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { AbortRequested = 0; }
    void TearDown() override { AbortRequested = 0; }
};

// The body of a track without its End of Track event, after checking that it
// ends with one.
Bytes WithoutEndOfTrack(const Bytes& body);

// Track 1 holds `count` copies of `record`, then `tail`; the empty lists of
// the other tracks stay in front of it, so that no list starts past 64 KiB.
SongSpec LongFirstTrack(SongRecord record, std::size_t count, std::vector<SongRecord> tail = {});

// Converts `song` through a memory sink and returns the file's bytes.
Bytes ConvertInMemory(const SongSpec& song, StatusWindow& statusWindow);

} // namespace tembrix::test
