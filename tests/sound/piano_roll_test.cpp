// The piano roll model: notes as rectangles in ticks and keys, bars from the
// time signatures, tempos, and damage placed where the damaged track stops.
#include <gtest/gtest.h>

#include <tuple>

#include "sound/damage_places.h"
#include "sound/piano_roll.h"
#include "tests/sound/midi_bytes.h"
#include "tests/sound/sound_songs.h"

namespace tembrix::test {
namespace {

using NoteTuple = std::tuple<int, int, int, int, std::int64_t, std::int64_t>;

// The order of the fields matters to the sort below, which picks them by position: 0 is the track,
// 2 the key and 4 the start.
NoteTuple Tuple(const RollNote& n) {
    return {n.track, n.channel, n.key, n.velocity, n.start, n.end};
}

TEST(PianoRoll, HoldsEveryNoteOfTheSongAtItsTicksAndKey) {
    const PianoRoll roll = BuildPianoRoll(ConvertedMidi(RestingSong()), {});
    ASSERT_EQ(roll.problem, "");
    std::vector<NoteTuple> expected, actual;
    for (const SongNote& n : RestingSongNotes())
        expected.emplace_back(n.track, n.channel, n.key, n.velocity, n.tick, n.tick + n.gate);
    for (const RollNote& n : roll.notes) actual.push_back(Tuple(n));
    // Only the expected notes are sorted, by start, track and key, so the comparison also pins the
    // order the model gives. At tick 0 that is keys 60, 64 and 67 of track 1, then key 36 of track
    // 2, although its key is lower.
    std::sort(expected.begin(), expected.end(), [](const NoteTuple& a, const NoteTuple& b) {
        return std::tie(std::get<4>(a), std::get<0>(a), std::get<2>(a)) <
               std::tie(std::get<4>(b), std::get<0>(b), std::get<2>(b));
    });
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(roll.LowestKey(), 36);
    EXPECT_EQ(roll.HighestKey(), 77);
    // The last notes start at 1824 and last 360 ticks, so they end at 2184, short of the last
    // bar's end at 2208.
    EXPECT_EQ(roll.lengthTicks, 2184); // the last note-off: where the converted file ends
    EXPECT_EQ(roll.trackNames.size(), 9u);
    EXPECT_EQ(roll.trackNames[2], "Track 2");
}

TEST(PianoRoll, BarsFollowTheTimeSignaturesAndTemposAreMarked) {
    const PianoRoll roll = BuildPianoRoll(ConvertedMidi(RestingSong()), {});
    std::vector<std::pair<std::int64_t, int>> bars;
    for (const RollBar& bar : roll.bars) bars.emplace_back(bar.tick, bar.number);
    // A 4/4 bar is 4 * 96 = 384 ticks, so bar 5 starts at 1536. That one is 3/4 and takes 288
    // ticks, which puts bar 6 at 1824.
    EXPECT_EQ(bars,
              (std::vector<std::pair<std::int64_t, int>>{{0, 1}, {384, 2}, {768, 3}, {1152, 4}, {1536, 5}, {1824, 6}}));
    std::vector<std::tuple<std::int64_t, int, int>> signatures;
    for (const RollTimeSignature& s : roll.timeSignatures) signatures.emplace_back(s.tick, s.numerator, s.denominator);
    // One entry for each change, not for each bar: the four opening 4/4 bars give a single
    // signature at tick 0.
    EXPECT_EQ(signatures, (std::vector<std::tuple<std::int64_t, int, int>>{{0, 4, 4}, {1536, 3, 4}, {1824, 4, 4}}));
    ASSERT_EQ(roll.tempos.size(), 2u);
    EXPECT_EQ(roll.tempos[0].tick, 0);
    EXPECT_NEAR(roll.tempos[0].Bpm(), 120, 0.01);
    EXPECT_EQ(roll.tempos[1].tick, 1536);
    EXPECT_NEAR(roll.tempos[1].Bpm(), 150, 0.01);
}

TEST(PianoRoll, DamageIsPlacedWhereTheDamagedTrackStops) {
    SongSpec song = RestingSong();
    // Track 2's list is the last in the file: without its end record, and
    // claiming five records more than there are, it runs off the end.
    song.tracks[1].pop_back();
    // The placement's length is in bytes, six to a record. It has to be worked out after the end
    // record is removed, since it counts from the records that remain.
    song.trackPlacements[1].length = static_cast<std::uint16_t>((song.tracks[1].size() + 5) * 6);
    DamageList damage;
    const Bytes midi = ConvertedMidi(song, &damage);
    const PianoRoll roll = BuildPianoRoll(midi, damage);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].kind, DamageKind::TrackEndsEarly);
    ASSERT_EQ(roll.damage.size(), 1u);
    EXPECT_EQ(roll.damage[0].track, 2);
    EXPECT_EQ(roll.damage[0].what, "track 2 ends early, at byte " + std::to_string(damage[0].offset));
    std::int64_t lastOfTrack2 = 0;
    for (const RollNote& n : roll.notes)
        if (n.track == 2) lastOfTrack2 = std::max(lastOfTrack2, n.end);
    // Checked against the notes first and the number second: the mark must follow the track's own
    // last note, here 1824 + 360, whatever the other track does.
    EXPECT_EQ(roll.damage[0].tick, lastOfTrack2);
    EXPECT_EQ(roll.damage[0].tick, 2184); // its last note's end: the track's end
}

TEST(PianoRoll, NotesLetGoInTheOrderTheyStartedAndHeldOnesEndWithTheirTrack) {
    // Two notes on key 60 overlap; key 64 is never let go.
    const Bytes midi = MidiFile({{0x00, 0x90, 60, 100, 0x10, 0x90, 60, 90, 0x10, 0x80, 60,   0,
                                  0x00, 0x90, 64, 80,  0x10, 0x90, 60, 0,  0x20, 0xFF, 0x2F, 0x00}});
    const PianoRoll roll = BuildPianoRoll(midi, {});
    ASSERT_EQ(roll.problem, "");
    std::vector<NoteTuple> notes;
    for (const RollNote& n : roll.notes) notes.push_back(Tuple(n));
    // The delta times add up to events at 0, 16, 32, 32, 48 and 80. The first release of key 60,
    // at 32, ends the note begun at 0; the second, a note-on with velocity 0 at 48, ends the one
    // begun at 16. Key 64 has no release, so End of Track at 80 closes it.
    EXPECT_EQ(notes, (std::vector<NoteTuple>{{0, 0, 60, 100, 0, 32}, {0, 0, 60, 90, 16, 48}, {0, 0, 64, 80, 32, 80}}));
    EXPECT_EQ(roll.lengthTicks, 80);
}

TEST(PianoRoll, BytesCutShortKeepWhatWasReadAndSayWhy) {
    Bytes midi = MidiFile({{0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}});
    // Drops FF 2F 00 but leaves the length field alone: the chunk still claims 12 bytes while 9
    // remain.
    midi.resize(midi.size() - 3);
    const PianoRoll roll = BuildPianoRoll(midi, {});
    EXPECT_EQ(roll.problem, "a chunk is cut short");
    EXPECT_TRUE(BuildPianoRoll(Bytes{'M', 'T'}, {}).problem.find("no MThd") != std::string::npos);
}

TEST(DamagedTracks, PlacesOnlyTheListsThatEndEarly) {
    const auto track = [](int t) { return Damage{DamageKind::TrackEndsEarly, t, 600}; };
    // This damage names track 1 and still gets no place, because its kind is not TrackEndsEarly.
    // The cases below also fix the range of tracks: 0, the setup track, and 8 are placed, 9 is
    // not.
    Damage leftOut{DamageKind::EventsLeftOut, 1};
    leftOut.count = 3;
    Damage cut{DamageKind::ClusterCut};
    cut.cluster = 7;
    struct Case {
        const char* name;
        DamageList damage;
        std::vector<int> tracks;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"a track", {track(2)}, {2}},
        {"the setup track", {track(0)}, {0}},
        {"the header", {{DamageKind::HeaderEndsEarly, 0, 20}}, {}},
        {"the measure list", {{DamageKind::MeasureListEndsEarly, 0, 512}}, {}},
        {"events left out", {leftOut}, {}},
        {"among the disk's", {cut, track(8), leftOut}, {8}},
        {"no such track", {track(9)}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> tracks;
        for (const Damage& place : DamagedTracks(c.damage)) tracks.push_back(place.track);
        EXPECT_EQ(tracks, c.tracks) << c.name;
    }
}

} // namespace
} // namespace tembrix::test
