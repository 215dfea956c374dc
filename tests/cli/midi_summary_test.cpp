// The reader behind `info`: what it counts, and what it makes of broken files.
#include <gtest/gtest.h>

#include "cli/midi_summary.h"
#include "tests/cli/cli_fixture.h"

namespace tembrix {
namespace {

// Header: format 1, `tracks` tracks, 96 ticks per quarter note.
Bytes Header(std::uint8_t tracks) {
    // Fourteen bytes: the tag, a length of 6, then three big-endian 16-bit values. The division
    // sits at offsets 12 and 13.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, tracks, 0, 96};
}

Bytes Track(const Bytes& body) {
    // Only the lowest of the four length bytes is filled, so a body may be at most 255 bytes long.
    Bytes chunk = {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(body.size())};
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each event starts with the ticks since the one before, seven bits to a byte: 0x83 0x60 is 3 *
// 128 + 96 = 480. The time signature stores its lower number as a power of two, so 0x02 means 4.
const Bytes kConductor = {
    0x00, 0xFF, 0x03, 0x05, 'S',  'e',  't',  'u',  'p', // name
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,            // 500000 us: 120 a minute
    0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,      // 3/4
    0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,      // tick 480: 250000 us
    0x00, 0xFF, 0x2F, 0x00,
};

// The ticks add up from event to event: 0x60 is 96, 0x81 0x40 is 128 + 64 = 192, which makes 288,
// and another 96 gives 384.
const Bytes kNotes = {
    0x00, 0xFF, 0x21, 0x01, 0x01,       // port 1
    0x00, 0x90, 0x3C, 0x64,             // note on
    0x60, 0x3C, 0x00,                   // running status: velocity 0 is a note-off
    0x00, 0xF0, 0x03, 0x7E, 0x00, 0xF7, // system exclusive, skipped
    0x00, 0xC0, 0x05,                   // program change: one data byte
    0x81, 0x40, 0x90, 0x3E, 0x50,       // tick 288
    0x60, 0x80, 0x3E, 0x40,             // tick 384
    0x00, 0xFF, 0x2F, 0x00,
};

TEST(MidiSummary, CountsWhatTheTracksHold) {
    const MidiSummary summary = SummarizeMidi(Join({Header(2), Track(kConductor), Track(kNotes)}));
    ASSERT_EQ(summary.problem, "");
    EXPECT_EQ(summary.division, 96);
    ASSERT_EQ(summary.tracks.size(), 2u);
    EXPECT_EQ(summary.tracks[0].name, "Setup");
    EXPECT_FALSE(summary.tracks[0].port.has_value());
    EXPECT_EQ(summary.tracks[0].channelEvents, 0);
    EXPECT_EQ(summary.tracks[1].port, 1);
    // Two note-ons, the note-off by running status, the program change and the last note-off make
    // five. The port and system exclusive events do not count.
    EXPECT_EQ(summary.tracks[1].channelEvents, 5);
    EXPECT_EQ(summary.tracks[1].notes, 2);
    // The length is that of the longest track: the conductor ends at tick 480, the notes at 384.
    EXPECT_EQ(summary.lengthTicks, 480);
    ASSERT_EQ(summary.tempos.size(), 2u);
    EXPECT_EQ(summary.tempos[1].tick, 480);
    EXPECT_EQ(summary.tempos[1].microseconds, 250000u);
    ASSERT_EQ(summary.timeSignatures.size(), 1u);
    EXPECT_EQ(summary.timeSignatures[0].numerator, 3);
    EXPECT_EQ(summary.timeSignatures[0].denominator, 4);

    // 3/4 is 288 ticks a bar; tempo halves the time per tick from tick 480.
    EXPECT_DOUBLE_EQ(BarsAt(summary, 432), 1.5);
    // 480 ticks are five quarter notes of half a second each. The next line adds 96 ticks at the
    // new tempo, one quarter note of 0.25 seconds.
    EXPECT_DOUBLE_EQ(SecondsAt(summary, 480), 2.5);
    EXPECT_DOUBLE_EQ(SecondsAt(summary, 576), 2.75);
}

TEST(MidiSummary, BrokenFilesSayWhatIsWrongAndKeepWhatWasRead) {
    // Two complete tracks. Dropping the last 3 bytes leaves the second chunk shorter than its
    // header says.
    const Bytes whole = Join({Header(2), Track(kConductor), Track(kNotes)});
    const struct {
        const char* label;
        Bytes bytes;
        std::string problem;
    } cases[] = {
        {"empty", {}, "not a Standard MIDI File: no MThd header"},
        {"not MIDI", Bytes(20, 'x'), "not a Standard MIDI File: no MThd header"},
        {"chunk cut short", Bytes(whole.begin(), whole.end() - 3), "a chunk is cut short"},
        {"no End of Track", Join({Header(1), Track({0x00, 0x90, 0x3C, 0x64})}),
         "a track ends before its End of Track event"},
        {"event cut short", Join({Header(1), Track({0x00, 0x90, 0x3C})}), "a track ends before its End of Track event"},
        {"no status byte", Join({Header(1), Track({0x00, 0x3C, 0x64})}), "a track event has no status byte"},
        {"fewer tracks than declared", Join({Header(3), Track(kConductor)}),
         "the header declares 3 tracks, the file holds 1"},
        {"SMPTE division",
         [] {
             Bytes b = Join({Header(1), Track(kConductor)});
             // Setting the top bit of the division's high byte switches its meaning from ticks per
             // quarter note to SMPTE frames.
             b[12] = 0xE7;
             return b;
         }(),
         "the division is not in ticks per quarter note"},
    };
    for (const auto& c : cases) {
        const MidiSummary summary = SummarizeMidi(c.bytes);
        EXPECT_EQ(summary.problem, c.problem) << c.label;
    }
    // The first track was complete before the damage, so it is kept; the chunk that was cut short
    // adds no track.
    const MidiSummary cut = SummarizeMidi(Bytes(whole.begin(), whole.end() - 3));
    ASSERT_EQ(cut.tracks.size(), 1u);
    EXPECT_EQ(cut.tracks[0].name, "Setup");
}

} // namespace
} // namespace tembrix
