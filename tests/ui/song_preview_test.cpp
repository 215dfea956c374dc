// The Convert dialog's preview: the selected song converted in memory and
// drawn as a piano roll, measured from the widget's model and a grab of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QImage>

#include "song_dialog_fixture.h"
#include "sound/piano_roll.h"
#include "tests/sound/sound_songs.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

using testing::Bytes;
using testing::DiskSong;
using testing::ReadBytes;
using NoteTuple = std::tuple<int, int, std::int64_t, std::int64_t>; // track, key, start, end

// Flattens a roll into sorted tuples, so that two rolls with the same notes compare equal whatever
// order they list them in.
std::vector<NoteTuple> Notes(const PianoRoll& roll) {
    std::vector<NoteTuple> notes;
    for (const RollNote& n : roll.notes) notes.emplace_back(n.track, n.key, n.start, n.end);
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The expected notes come from the song's description and not from a conversion; a note's end is
// its start plus its gate.
std::vector<NoteTuple> RestingSongNotes() {
    std::vector<NoteTuple> notes;
    for (const test::SongNote& n : test::RestingSongNotes())
        notes.emplace_back(n.track, n.key, n.tick, n.tick + n.gate);
    std::sort(notes.begin(), notes.end());
    return notes;
}

// One note in track 3: a song that looks nothing like the resting one.
Bytes OneNoteSong() {
    // Index 2 is track 3, since tracks are counted from 1 elsewhere. The preview shows the note as
    // {3, 90, 0, 48}: key 90 from tick 0 to tick 48.
    SongSpec song;
    song.tracks[2] = {NoteRecord(0, 2, 90, 100, 48), EndRecord()};
    return BuildSongFile(song);
}

// Track 2's list without its end record, claiming five records more than
// there are: it runs off the end of the file.
Bytes DamagedRestingSong() {
    SongSpec song = test::RestingSong();
    song.tracks[1].pop_back();
    // A record takes six bytes, so with 10 records left the song would claim 15 * 6 = 90 bytes
    // where 60 are there.
    song.trackPlacements[1].length = static_cast<std::uint16_t>((song.tracks[1].size() + 5) * 6);
    return BuildSongFile(song);
}

QPoint Centre(const QRectF& rect) {
    return rect.center().toPoint();
}

class SongPreview : public testing::SongDialogTest {};

TEST_F(SongPreview, ShowsTheSelectedSongsNotesInTheirTracksColoursAsItsFileHoldsThem) {
    Open({{{0, 1, "Resting"}, BuildSongFile(test::RestingSong())}, {{3, 1, "One Note"}, OneNoteSong()}});
    const PianoRoll& roll = Preview()->Roll();
    EXPECT_EQ(Notes(roll), RestingSongNotes());
    EXPECT_EQ(roll.lengthTicks, 2184);
    ASSERT_EQ(roll.timeSignatures.size(), 3u);
    EXPECT_EQ(roll.timeSignatures[1].tick, 1536);
    ASSERT_EQ(roll.tempos.size(), 2u);
    EXPECT_EQ(roll.tempos[1].tick, 1536);

    const RollGeometry geometry = Preview()->Geometry();
    EXPECT_EQ(geometry.LowestKey(), 34);
    EXPECT_EQ(geometry.HighestKey(), 79);
    // toAlignedRect rounds outwards, so even a partly covered pixel at the edge has to lie inside
    // the widget.
    EXPECT_TRUE(Preview()->contentsRect().contains(geometry.Area().toAlignedRect()));
    const QImage drawn = Preview()->grab().toImage();
    for (const RollNote& note : roll.notes) {
        SCOPED_TRACE("key " + std::to_string(note.key) + " at " + std::to_string(note.start));
        const QRectF rect = geometry.NoteRect(note);
        // Time runs evenly across the area, whose full width is the song's 2184 ticks: tick 1536
        // lies about 0.703 of the way along.
        const auto share = [](std::int64_t ticks) { return static_cast<double>(ticks) / 2184; };
        EXPECT_NEAR(rect.left(), geometry.Area().left() + geometry.Area().width() * share(note.start), 0.01);
        EXPECT_NEAR(rect.width(), geometry.Area().width() * share(note.end - note.start), 0.01);
        EXPECT_GE(rect.height(), 3) << "tall enough to see";
        EXPECT_EQ(drawn.pixelColor(Centre(rect)), PianoRollView::NoteColour(note.track));
    }
    // The bars of rest hold no note on any key.
    for (int key = geometry.LowestKey(); key <= geometry.HighestKey(); ++key) {
        // A point 200 ticks into the rest, halfway up the row of each key in turn.
        const QPoint rest(static_cast<int>(geometry.X(test::kRestFrom + 200)),
                          static_cast<int>(geometry.KeyTop(key) + geometry.KeyHeight() / 2));
        for (const int track : {1, 2}) EXPECT_NE(drawn.pixelColor(rest), PianoRollView::NoteColour(track)) << key;
    }
    // Without this, the colour checks above would also pass for a note drawn in the other track's
    // colour.
    EXPECT_NE(PianoRollView::NoteColour(1), PianoRollView::NoteColour(2));

    // What the file holds once converted is what was shown.
    Click(ConvertDialog::ConvertButton);
    // Has to come before the selection moves on, while the preview still shows the song that was
    // converted. The file is read back from the output path the fixture set.
    EXPECT_EQ(Notes(BuildPianoRoll(ReadBytes(Settings.DefaultPath), {})), Notes(roll));

    List()->setCurrentRow(1);
    EXPECT_EQ(Notes(Preview()->Roll()), (std::vector<NoteTuple>{{3, 90, 0, 48}}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SongPreview, InFormatZeroTheTracksKeepTheirOwnColoursAndTheFileHoldsTheSameNotes) {
    // Set before the dialog opens, so that the first preview is already made in this format.
    Settings.FormatZero = true;
    Open({{{0, 1, "Resting"}, BuildSongFile(test::RestingSong())}});
    EXPECT_EQ(Notes(Preview()->Roll()), RestingSongNotes());

    Click(ConvertDialog::ConvertButton);
    const PianoRoll file = BuildPianoRoll(ReadBytes(Settings.DefaultPath), {});
    EXPECT_EQ(file.trackNames.size(), 1u) << "one track in the file";
    // A file with one track cannot keep the track numbers, so they are set to 0 on both sides.
    // Sorting again is needed because the track was the first thing sorted by: (1, 60) and (2, 50)
    // become (0, 60) and (0, 50), which are out of order.
    const auto withoutTracks = [](std::vector<NoteTuple> notes) {
        for (NoteTuple& note : notes) std::get<0>(note) = 0;
        std::sort(notes.begin(), notes.end());
        return notes;
    };
    EXPECT_EQ(withoutTracks(Notes(file)), withoutTracks(Notes(Preview()->Roll())));
}

TEST_F(SongPreview, MarksTheDamageInRedWhereTheDamagedTrackStops) {
    Open({{{0, 1, "Damaged"}, DamagedRestingSong()}});
    const PianoRoll& roll = Preview()->Roll();
    ASSERT_EQ(roll.damage.size(), 1u);
    EXPECT_EQ(roll.damage[0].track, 2);
    // The same tick as the intact song's length: losing the end record does not shorten the song.
    EXPECT_EQ(roll.damage[0].tick, 2184);
    EXPECT_EQ(Preview()->toolTip().toStdString(), roll.damage[0].what);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(roll.damage[0].what.rfind("track 2 ends early", 0), 0u) << roll.damage[0].what;

    const RollGeometry geometry = Preview()->Geometry();
    const QImage drawn = Preview()->grab().toImage();
    // The damage lies at the song's last tick, at the right edge of the roll, so the pixel is
    // taken one to the left. It is looked at near the widget's top and at mid height, because the
    // mark has to run through both.
    const int x = static_cast<int>(geometry.X(roll.damage[0].tick)) - 1;
    for (const int y : {Preview()->contentsRect().top() + 1, static_cast<int>(geometry.Area().center().y())})
        EXPECT_EQ(drawn.pixelColor(x, y), PianoRollView::DamageColour()) << y;
    EXPECT_TRUE(messages.empty()) << "the damage is told when converting, not when looking";
}

TEST_F(SongPreview, ASongThatCannotBeConvertedShowsWhyAndCannotBePlayed) {
    // The first song is listed but has no data, so the preview holds a reason instead of notes. No
    // box appears, as merely selecting a song must not interrupt the user.
    Open({{{0, 1, "Ghost"}, {}}, {{2, 1, "One Note"}, OneNoteSong()}});
    EXPECT_TRUE(Preview()->Roll().notes.empty());
    EXPECT_TRUE(Preview()->Message().startsWith("Cannot read ")) << Preview()->Message().toStdString();
    EXPECT_FALSE(Control(ConvertDialog::PlayButton)->isEnabled());
    EXPECT_TRUE(messages.empty());

    List()->setCurrentRow(1);
    EXPECT_EQ(Preview()->Roll().notes.size(), 1u);
    EXPECT_EQ(Preview()->Message(), "");
    EXPECT_TRUE(Control(ConvertDialog::PlayButton)->isEnabled());

    List()->clearSelection();
    EXPECT_TRUE(Preview()->Roll().notes.empty());
    EXPECT_FALSE(Control(ConvertDialog::PlayButton)->isEnabled());

    // The new disk offers nothing to preview. That is no error, so the preview stays empty without
    // a message, unlike the song that could not be read.
    testing::WriteDisk(diskPath, testing::DiskKind::Folder, {{{3, 0, "Free Slot"}, {}}});
    Click(ConvertDialog::ChangeDiskButton);
    EXPECT_TRUE(Preview()->Roll().notes.empty());
    EXPECT_EQ(Preview()->Message(), "");
    EXPECT_FALSE(Control(ConvertDialog::PlayButton)->isEnabled());
    EXPECT_FALSE(Control(ConvertDialog::StopButton)->isEnabled());
}

// WCAG's contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
    // Each channel is first turned from its stored value into linear light, then weighted; the
    // weights add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. The
    // 0.05 keeps black from dividing by zero: black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(SongPreview, TheTemposReadAtTheDialogsSizeAndAKeyNamesEachTracksColour) {
    Open({{{0, 1, "Resting"}, BuildSongFile(test::RestingSong())}});
    // 4.5 is the least contrast WCAG's level AA accepts for text of normal size.
    EXPECT_GE(Contrast(PianoRollView::TempoTextColour(), PianoRollView::BackgroundColour()), 4.5);
    EXPECT_EQ(Preview()->LabelFont().pointSizeF(), dialog->font().pointSizeF());

    // Gathers each track that has notes once, in rising order. The swatches must name exactly
    // these tracks in the same order, with none for a track without notes.
    std::vector<int> tracks;
    for (const RollNote& note : Preview()->Roll().notes)
        if (std::find(tracks.begin(), tracks.end(), note.track) == tracks.end()) tracks.push_back(note.track);
    std::sort(tracks.begin(), tracks.end());
    const auto swatches = Preview()->KeySwatches();
    std::vector<int> keyed;
    const QImage drawn = Preview()->grab().toImage();
    const QRectF notes = Preview()->Geometry().Area();
    for (const auto& [track, swatch] : swatches) {
        keyed.push_back(track);
        EXPECT_EQ(drawn.pixelColor(Centre(swatch)), PianoRollView::NoteColour(track)) << track;
        EXPECT_TRUE(QRectF(Preview()->contentsRect()).contains(swatch)) << track;
        EXPECT_LE(swatch.bottom(), notes.top()) << "the key is above the notes, not over them";
    }
    EXPECT_EQ(keyed, tracks);
    ASSERT_GE(swatches.size(), 2u);
    EXPECT_LT(swatches[0].second.right(), swatches[1].second.left());

    List()->clearSelection();
    EXPECT_TRUE(Preview()->KeySwatches().empty()) << "no song, no key";
}

// A Change Disk that finds no disk says so over an empty preview, not over the
// song of the disk before, and leaves none on screen.
TEST_F(SongPreview, AChangeOfDiskThatFailsClearsThePreviewWithTheList) {
    // Three ways to lose the disk: its folder is gone, the folder lacks its directory file, or a
    // plain file of 3000 bytes stands where the folder was.
    const std::function<void(const QString&)> failures[] = {
        [](const QString& disk) { QDir(disk).removeRecursively(); },
        [](const QString& disk) {
            for (const QString& name : QDir(disk).entryList({"mc500dir.tnb"}, QDir::Files)) QDir(disk).remove(name);
        },
        [](const QString& disk) {
            QDir(disk).removeRecursively();
            testing::WriteBytes(disk, Bytes(3000, 'x'));
        },
    };
    for (const auto& fail : failures) {
        const auto which = &fail - failures;
        Open({{{2, 1, "One Note"}, OneNoteSong()}});
        // Makes sure there was a note to clear, since the 0 found later would otherwise prove
        // nothing.
        ASSERT_EQ(Preview()->Roll().notes.size(), 1u);
        fail(diskPath);
        std::vector<std::size_t> notesBehindTheBox;
        // Takes over from the fixture's handler for this pass and counts the preview's notes at
        // the moment a box appears. The single 0 expected below means one box only, with the
        // preview emptied before it and not after.
        const ScopedMessageBoxHandler noting([&](const MessageBoxRequest& request) {
            messages.push_back(request);
            notesBehindTheBox.push_back(Preview()->Roll().notes.size());
        });
        Click(ConvertDialog::ChangeDiskButton);
        EXPECT_EQ(List()->count(), 0) << which;
        EXPECT_EQ(notesBehindTheBox, std::vector<std::size_t>{0}) << which;
        EXPECT_TRUE(Preview()->Roll().notes.empty()) << which;
        EXPECT_FALSE(Control(ConvertDialog::PlayButton)->isEnabled()) << which;
        // The path may now be a folder, a file or nothing. One call removes a folder and the other
        // a file, so the next pass can write its disk on a free path.
        QDir(diskPath).removeRecursively();
        QFile::remove(diskPath);
    }
}

} // namespace
} // namespace tembrix
