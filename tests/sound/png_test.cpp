// The piano roll picture: laid out from the model, written as a PNG that
// another reader (Python's zlib and our script, not this code) decodes to the
// same size and the notes' colours where the notes are.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "conversion/native_platform.h"
#include "engine/memory_platform.h"
#include "sound/piano_roll.h"
#include "sound/piano_roll_picture.h"
#include "sound/png_encoder.h"
#include "sound/png_file.h"
#include "tests/sound/midi_bytes.h"
#include "tests/sound/sound_songs.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

struct Point {
    int x = 0, y = 0;
};

// What read_png.py says of `path`: the size, then the colour at each point.
std::string ReadBack(const std::string& path, const std::vector<Point>& points) {
    std::string command = "/usr/bin/python3 " TEMBRIX_SOURCE_DIR "/tests/sound/read_png.py '" + path + "'";
    for (const Point& p : points) command += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    return ::pclose(pipe) == 0 ? text : "read_png.py failed: " + text;
}

std::string Colour(Rgb rgb) {
    return std::to_string(rgb.red) + " " + std::to_string(rgb.green) + " " + std::to_string(rgb.blue) + "\n";
}

Point Middle(const RollLayout& layout, const RollNote& note) {
    return {(layout.X(note.start) + layout.X(note.end)) / 2, layout.KeyTop(note.key) + layout.keyHeight / 2};
}

TEST(PianoRollPicture, DecodesToItsSizeWithTheNotesInTheirTracksColours) {
    SongSpec song = RestingSong();
    song.tracks[1].pop_back(); // track 2 runs off the end of the file: damaged
    song.trackPlacements[1].length = static_cast<std::uint16_t>((song.tracks[1].size() + 5) * 6);
    DamageList damage;
    const Bytes midi = ConvertedMidi(song, &damage);
    const PianoRoll roll = BuildPianoRoll(midi, damage);
    ASSERT_EQ(roll.damage.size(), 1u);
    const RollPicture picture = DrawPianoRoll(roll);
    const RollLayout& layout = picture.layout;

    // Every key of the notes has its row, every tick its column.
    EXPECT_GE(layout.highestKey, roll.HighestKey());
    EXPECT_LE(layout.lowestKey, roll.LowestKey());
    EXPECT_LT(layout.X(roll.lengthTicks), picture.image.Width());
    EXPECT_LT(layout.KeyTop(layout.lowestKey) + layout.keyHeight, picture.image.Height() + 1);

    const TempFolder folder;
    const std::string path = folder.PathOf("roll.png");
    ASSERT_TRUE(WritePngFile(NativePlatform(), path, picture.image, {}));
    std::vector<Point> points;
    std::string expected = std::to_string(picture.image.Width()) + " " + std::to_string(picture.image.Height()) + "\n";
    for (const RollNote& note : roll.notes) {
        points.push_back(Middle(layout, note));
        expected += Colour(TrackColour(note.track));
    }
    // Above the highest note, at the first note's time: no note there.
    points.push_back({Middle(layout, roll.notes.front()).x, layout.KeyTop(roll.HighestKey() + 1) + 1});
    expected += Colour(picture.image.At(points.back().x, points.back().y));
    EXPECT_NE(picture.image.At(points.back().x, points.back().y), TrackColour(1));
    // The damage: red down the roll where track 2 stops.
    points.push_back({layout.X(roll.damage[0].tick), layout.KeyTop(layout.lowestKey)});
    expected += Colour(kDamageColour);
    EXPECT_EQ(ReadBack(path, points), expected);
}

TEST(PianoRollPicture, IsWrittenThroughTheHostsPlatform) {
    const RollPicture picture = DrawPianoRoll(BuildPianoRoll(ConvertedMidi(RestingSong()), {}));
    MemoryPlatform memory;
    memory.AddFolder("/out");
    ASSERT_TRUE(WritePngFile(memory, "/out/roll.png", picture.image, {}));
    EXPECT_EQ(memory.Bytes("/out/roll.png"), EncodePng(picture.image));
}

TEST(PianoRollPicture, TracksHaveColoursOfTheirOwnAndNoneIsTheDamagesRed) {
    for (int a = 0; a <= 8; ++a) {
        EXPECT_NE(TrackColour(a), kDamageColour);
        for (int b = a + 1; b <= 8; ++b) EXPECT_NE(TrackColour(a), TrackColour(b)) << a << " " << b;
    }
}

// The window draws a tempo's number darker than its mark, to read on the
// white; the picture must look the same.
TEST(PianoRollPicture, ATemposNumberIsInTheTextShadeBesideItsMark) {
    PianoRoll roll;
    roll.lengthTicks = 96 * 4 * 8;
    roll.notes.push_back({1, 0, 60, 100, 0, 96});
    roll.tempos.push_back({96 * 4, 500000});
    const RollPicture picture = DrawPianoRoll(roll);
    const int mark = picture.layout.X(roll.tempos[0].tick);
    std::set<int> markColumns;
    int text = 0;
    for (int y = 0; y < picture.image.Height(); ++y)
        for (int x = 0; x < picture.image.Width(); ++x) {
            const Rgb at = picture.image.At(x, y);
            if (at == kTempoMark) markColumns.insert(x);
            if (at == kTempoText && x > mark + 1) ++text;
        }
    EXPECT_EQ(markColumns, (std::set<int>{mark, mark + 1}));
    EXPECT_GT(text, 0) << "no number in the text shade right of the mark";
}

TEST(PianoRollPicture, ALongSongIsSqueezedIntoABoundedWidth) {
    PianoRoll roll;
    roll.lengthTicks = 96 * 4 * 1000; // a thousand bars
    roll.notes.push_back({1, 0, 60, 100, 0, 96});
    const RollPicture picture = DrawPianoRoll(roll);
    EXPECT_LE(picture.image.Width(), 8100);
    EXPECT_GT(picture.image.Width(), 4000);
}

} // namespace
} // namespace tembrix::test
