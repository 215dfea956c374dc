/*
 * Feeds files and events spelled in hex to the MIDI reader and to its tempo and time signature
 * helpers. The visitor here turns the reader's calls into one line of text, so a single comparison
 * covers which calls came, in what order and with which values. Table rows pair a file with the
 * expected problem and the expected log. Faulty files have a log too, which pins down what a
 * visitor has already been told when the reader gives up.
 */
#include "conversion/midi_file_reader.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tests/engine/engine_test_support.h"

namespace tembrix::test {
namespace {

// What the reader met, one line each.
class Log final : public MidiFileVisitor {
public:
    void Header(int format, int declaredTracks, int ticksPerQuarter) override {
        text += fmt::format("header {} {} {}; ", format, declaredTracks, ticksPerQuarter);
    }
    void ChannelEvent(int track, std::int64_t tick, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) override {
        text += fmt::format("{}@{} {:02X} {:02X} {:02X}; ", track, tick, status, data1, data2);
    }
    // Only the length of the data is logged, so the rows do not compare the bytes of a meta event.
    void MetaEvent(int track, std::int64_t tick, std::uint8_t type, std::span<const std::uint8_t> data) override {
        text += fmt::format("{}@{} meta {:02X} of {}; ", track, tick, type, data.size());
    }
    void TrackEnd(int track, std::int64_t tick) override { text += fmt::format("{} ends @{}; ", track, tick); }

    std::string text;
};

TEST(MidiMetaEvents, TemposAndTimeSignaturesAreReadOnlyFromTheirTypeAndLength) {
    // Three bytes, highest first: 0x07A120 is 500000 microseconds per quarter note. Two or four
    // bytes are no tempo, nor is the right length under another type.
    EXPECT_EQ(TempoOf(0x51, Hex("07 A1 20")), 500000u);
    EXPECT_EQ(TempoOf(0x51, Hex("07 A1")), std::nullopt);
    EXPECT_EQ(TempoOf(0x51, Hex("07 A1 20 00")), std::nullopt);
    EXPECT_EQ(TempoOf(0x58, Hex("07 A1 20")), std::nullopt);

    // The second byte is a power of two: 02 gives 4, 03 gives 8 and 0F gives 32768. From 10, which
    // is 16, the denominator is reported as 0 while the signature itself still counts as read. Two
    // bytes are enough; one is not.
    const struct {
        const char* data;
        int numerator, denominator;
    } signatures[] = {{"03 02 18 08", 3, 4}, {"06 03", 6, 8}, {"04 0F", 4, 1 << 15}, {"04 10", 4, 0}};
    for (const auto& row : signatures) {
        const std::optional<MidiTimeSignature> signature = TimeSignatureOf(0x58, Hex(row.data));
        ASSERT_TRUE(signature) << row.data;
        EXPECT_EQ(signature->numerator, row.numerator) << row.data;
        EXPECT_EQ(signature->denominator, row.denominator) << row.data;
    }
    EXPECT_EQ(TimeSignatureOf(0x58, Hex("04")), std::nullopt);
    EXPECT_EQ(TimeSignatureOf(0x51, Hex("04 02 18 08")), std::nullopt);
}

// Header length 6, format 1, one track and 0x60 = 96 ticks per quarter note. The space at the end
// lets a row append its chunks directly.
constexpr const char* kHeader = "'MThd' 00 00 00 06 00 01 00 01 00 60 ";
constexpr const char* kCutTrack = "a track ends before its End of Track event";

struct ReadCase {
    const char* name;
    std::string file; // as Hex() reads it
    const char* problem;
    const char* log;
};

// GoogleTest finds this by argument-dependent lookup and so prints a case by its name.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class MidiFiles : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MidiFiles, AreReadToTheirEndOrToTheirFirstFault) {
    const ReadCase& c = GetParam();
    Log log;
    EXPECT_EQ(ReadMidiFile(Hex(c.file), log), c.problem);
    EXPECT_EQ(log.text, c.log);
}

// In the first row the second event, 60 3C 00, has no status byte: it comes 0x60 = 96 ticks later
// and reuses the 90 before it. A fault inside a track still ends that track in the log, at the
// tick of its last finished event, so the lone delta 10 in StatusCutShort leaves it at 0. A fault
// in a chunk's head or length logs no track end. DivisionInFrames shows the header being reported
// before its division is refused: E7 28 is 59176.
const ReadCase kCases[] = {
    {"Whole", std::string(kHeader) + "'MTrk' 00 00 00 0B  00 90 3C 64  60 3C 00  00 FF 2F 00", "",
     "header 1 1 96; 0@0 90 3C 64; 0@96 90 3C 00; 0@96 meta 2F of 0; 0 ends @96; "},
    {"OtherChunksAreSkipped", std::string(kHeader) + "'XFIH' 00 00 00 02 AA BB  'MTrk' 00 00 00 04 00 FF 2F 00", "",
     "header 1 1 96; 0@0 meta 2F of 0; 0 ends @0; "},
    {"ExactlyMThd", "'MThd'", "not a Standard MIDI File: no MThd header", ""},
    {"HeaderLengthNotSix", "'MThd' 00 00 00 07 00 01 00 01 00 60 00", "not a Standard MIDI File: no MThd header", ""},
    {"HeaderFieldsCutShort", "'MThd' 00 00 00 06 00 01 00", "not a Standard MIDI File: no MThd header", ""},
    {"DivisionInFrames", "'MThd' 00 00 00 06 00 01 00 01 E7 28", "the division is not in ticks per quarter note",
     "header 1 1 59176; "},
    {"ChunkHeadCutShort", std::string(kHeader) + "'MTr'", "a chunk is cut short", "header 1 1 96; "},
    {"ChunkLengthPastTheEnd", std::string(kHeader) + "'MTrk' 00 00 00 05 00 FF 2F 00", "a chunk is cut short",
     "header 1 1 96; "},
    {"NoEndOfTrack", std::string(kHeader) + "'MTrk' 00 00 00 04 00 C0 05 10", kCutTrack,
     "header 1 1 96; 0@0 C0 05 00; 0 ends @0; "},
    {"DeltaTimeCutShort", std::string(kHeader) + "'MTrk' 00 00 00 05 00 C0 05 81 80", kCutTrack,
     "header 1 1 96; 0@0 C0 05 00; 0 ends @0; "},
    {"DataByteCutShort", std::string(kHeader) + "'MTrk' 00 00 00 03 00 90 3C", kCutTrack, "header 1 1 96; 0 ends @0; "},
    {"StatusCutShort", std::string(kHeader) + "'MTrk' 00 00 00 01 10", kCutTrack, "header 1 1 96; 0 ends @0; "},
    {"MetaPastItsTrack", std::string(kHeader) + "'MTrk' 00 00 00 06 00 FF 03 05 'ab'", kCutTrack,
     "header 1 1 96; 0 ends @0; "},
    {"SysExPastItsTrack", std::string(kHeader) + "'MTrk' 00 00 00 04 00 F0 05 7E", kCutTrack,
     "header 1 1 96; 0 ends @0; "},
    {"NoStatusByte", std::string(kHeader) + "'MTrk' 00 00 00 03 00 3C 64", "a track event has no status byte",
     "header 1 1 96; 0 ends @0; "},
    {"FiveByteDeltaTime", std::string(kHeader) + "'MTrk' 00 00 00 09 81 81 81 81 00 FF 2F 00 00",
     "a track holds a number longer than four bytes", "header 1 1 96; 0 ends @0; "},
    {"SystemRealTimeMessage", std::string(kHeader) + "'MTrk' 00 00 00 02 00 F8",
     "a track holds a system message that files cannot hold", "header 1 1 96; 0 ends @0; "},
};

INSTANTIATE_TEST_SUITE_P(Table, MidiFiles, ::testing::ValuesIn(kCases), CaseName{});

} // namespace
} // namespace tembrix::test
