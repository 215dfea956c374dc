#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/damage.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "tools/song_writer.h"

namespace tembrix::test {

using Bytes = std::vector<std::uint8_t>;

// "00 FF 03" -> {0x00, 0xFF, 0x03}; "'Setup'" puts the quoted text's characters.
Bytes Hex(std::string_view text);
std::string ToHex(const Bytes& bytes);

// Records what a conversion reports and counts polls. Asks `stop` to stop
// at the poll numbered `stopAtPoll` (1 is the first), or at the first poll
// after track `stopAfterTrack` began.
class RecordingProgress final : public ProgressObserver {
public:
    void SongStarted() override { ++songs; }
    void TrackStarted(int track) override {
        tracks.push_back(track);
        if (track == stopAfterTrack) stopAtPoll = polls + 1;
    }
    void BytesWritten(std::uint64_t total) override { written.push_back(total); }
    void Poll() override {
        ++polls;
        if (polls == stopAtPoll) stop.RequestStop();
    }

    StopSource stop;
    int songs = 0;
    std::vector<int> tracks;
    std::vector<std::uint64_t> written;
    long polls = 0;
    long stopAtPoll = -1;
    int stopAfterTrack = -1;
};

// The song's damage in short, "; " between values: "header @20",
// "measures @512", "track 3 @600" (track 0 the setup track), "track 2 left
// out 3". The words people read are tested where they are made.
std::string Brief(const DamageList& damage);

// Names a TEST_P case by its `name` field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& caseInfo) const {
        return caseInfo.param.name;
    }
};

class EngineTest : public ::testing::Test {};

// The body of a track without its End of Track event, after checking that it
// ends with one.
Bytes WithoutEndOfTrack(const Bytes& body);

// Track 1 holds `count` copies of `record`, then `tail`; the empty lists of
// the other tracks stay in front of it, so that no list starts past 64 KiB.
SongSpec LongFirstTrack(SongRecord record, std::size_t count, std::vector<SongRecord> tail = {});

// Converts `song` through a memory sink and returns the file's bytes.
Bytes ConvertInMemory(const SongSpec& song, ProgressObserver& progress, StopToken stop = {});

} // namespace tembrix::test
