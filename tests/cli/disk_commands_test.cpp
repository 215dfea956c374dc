// list, convert --song and info on disks held as folders and as images.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/ascii_case.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"
#include "tests/support/archive_writer.h"
#include "tests/support/hfe_writer.h"
#include "tests/support/partition_table_writer.h"

namespace tembrix {
namespace {

using Json = nlohmann::ordered_json;

// Runs list, info and convert on disks held as folders, raw images, HFE files, gzip-compressed
// images and partitioned images. The DiskCommands tests run twice, once on a folder and once on an
// image with the same songs, and put the few expected differences through Shown or a look at the
// parameter. The other tests build disks of their own, with a lost sector, a missing directory
// file or damaged songs. Converted bytes are compared with a direct conversion of the same song
// file, and figures with those for the song alone, so that a disk and its song files cannot drift
// apart.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

enum class Holder { Folder, Image };

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Holder. HolderName gets its text from here as well.
void PrintTo(Holder holder, std::ostream* out) {
    *out << (holder == Holder::Folder ? "Folder" : "Image");
}

// The result becomes the last part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
std::string HolderName(const ::testing::TestParamInfo<Holder>& info) {
    return testing::PrintToString(info.param);
}

// A disk with free slots between used ones, names that differ only in case,
// a name that is also a slot number and a name no terminal should see raw.
std::vector<DiskSong> Songs() {
    return {
        {0, "First", BuildSongFile(TinySong(0))}, {2, "Waltz", BuildSongFile(TinySong(2))},
        {5, "WALTZ", BuildSongFile(TinySong(5))}, {7, "Tab\tEsc\x1b[2J", BuildSongFile(TinySong(7))},
        {10, "2", BuildSongFile(TinySong(10))},   {16, "Sixteen Chars!!!", BuildSongFile(TinySong(16))},
    };
}

// Looks the song up by slot, since a slot is not an index here: slot 5 is the third entry. A free
// slot gives empty bytes. The list is built anew on each call, so the song is returned as a copy.
Bytes SongBytes(int slot) {
    for (const DiskSong& song : Songs())
        if (song.slotIndex == slot) return song.bytes;
    return {};
}

class DiskCommands : public CliTest, public ::testing::WithParamInterface<Holder> {
protected:
    // Both forms are made from the same list of songs, so a test can expect the same output from
    // either, apart from the name of the disk and its song files.
    void SetUp() override {
        CliTest::SetUp();
        if (GetParam() == Holder::Folder) {
            disk_ = Path("disk");
            WriteFolderDisk(disk_, Songs());
        } else {
            disk_ = Path("disk.img");
            WriteFile(disk_, ImageDisk(Songs()).Bytes());
        }
    }

    // What converting the song file itself writes.
    Bytes Direct(int slot) {
        const std::string song = Path("direct.sng"), midi = Path("direct.mid");
        WriteFile(song, SongBytes(slot));
        NoProgress silent;
        // The bytes come from SongBytes and not from the disk, so a fault in reading the disk
        // cannot spoil both sides of a comparison.
        EXPECT_TRUE(ConvertSongFile(NativePlatform(), silent, {}, song, {midi}));
        return ReadFile(midi);
    }

    // A song file's name as the disk shows it: a folder as it stores it (in
    // upper case here), an image by the sequencer's own name.
    std::string Shown(const std::string& file) const { return GetParam() == Holder::Folder ? AsciiUpper(file) : file; }

    std::string disk_;
};

TEST_P(DiskCommands, ListsUsedSlotsTabSeparatedWhenNotATerminal) {
    EXPECT_EQ(Run({"list", disk_}), 0);
    // A control character in a name is written as text, so the tab in slot 7 appears as \x09 and
    // cannot be taken for a column break. The file names count in hexadecimal: slot 10 is
    // tnb0000a.sng and slot 16 is tnb00010.sng.
    EXPECT_EQ(Out(), "0\tFirst\t" + Shown("tnb00000.sng") + "\n" + "2\tWaltz\t" + Shown("tnb00002.sng") + "\n" +
                         "5\tWALTZ\t" + Shown("tnb00005.sng") + "\n" + "7\tTab\\x09Esc\\x1B[2J\t" +
                         Shown("tnb00007.sng") + "\n" + "10\t2\t" + Shown("tnb0000a.sng") + "\n" +
                         "16\tSixteen Chars!!!\t" + Shown("tnb00010.sng") + "\n");
    EXPECT_EQ(Err(), "");
}

TEST_P(DiskCommands, ListsAnAlignedTableOnATerminal) {
    // Only standard output stands for a terminal here, and that alone turns the tab-separated
    // lines into a table.
    EXPECT_EQ(Run({"list", disk_}, nullptr, {.out = true}), 0);
    std::istringstream lines(Out());
    std::string line;
    std::getline(lines, line);
    const std::size_t fileColumn = line.find("FILE");
    EXPECT_EQ(line.find("SLOT"), 0u) << line;
    ASSERT_NE(fileColumn, std::string::npos) << line;
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        // Each file name has to begin in the column where its heading does, whatever the width of
        // the song names before it.
        EXPECT_EQ(line.find(Shown("tnb000")), fileColumn) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
    // Without this count an empty table would pass, as the loop would have nothing to check.
    EXPECT_EQ(rows, 6);
}

TEST_P(DiskCommands, ConvertsOneSongBySlotOrNameAsTheSongFileWould) {
    // An exact name wins over one that differs in case, so "Waltz" is slot 2 and "WALTZ" is slot
    // 5. "first" matches just one song when case is ignored, and that is enough.
    const struct {
        std::string choice;
        int slot;
    } cases[] = {{"0", 0}, {"16", 16}, {"Waltz", 2}, {"WALTZ", 5}, {"first", 0}, {"sixteen chars!!!", 16}};
    for (const auto& c : cases) {
        // One output path serves all the choices, so each conversion after the first also replaces
        // a file that is already there, without --force.
        const std::string out = Path("song.mid");
        EXPECT_EQ(Run({"convert", disk_, "--song", c.choice, "-o", out}), 0) << c.choice << ": " << Err();
        EXPECT_EQ(Err(), "") << c.choice;
        EXPECT_EQ(ReadFile(out), Direct(c.slot)) << c.choice;
    }
}

TEST_P(DiskCommands, ASongThatIsNotThereOrNotOneIsAUsageError) {
    // Slot 3 exists but is free, while 120 is no slot at all, and the two are told apart. "2" is
    // refused because it is the number of one song and the name of another in slot 10. A near miss
    // gets a suggestion; a name like none of them gets the list.
    const struct {
        std::string choice;
        std::string says;
    } cases[] = {
        {"waltz", "slots 2, 5"}, // two names ignoring case, none exactly
        {"2", "slot 10"},        // a slot number and another song's name
        {"3", "slot 3 holds no song"},
        {"120", "no slot 120"},
        {"Nope", "no song is named \"Nope\"; its songs are 0 \"First\", 2 \"Waltz\", 5 \"WALTZ\", 7 "},
        {"", "no song is named \"\"; its songs are 0 \"First\","},
        {"walz", "no song is named \"walz\"; did you mean \"Waltz\"?"},
        {"frist", "no song is named \"frist\"; did you mean \"First\"?"},
        {"Sixteen Chars", "did you mean \"Sixteen Chars!!!\"?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"convert", disk_, "--song", c.choice, "-o", Path("x.mid")}), 2) << c.choice;
        EXPECT_TRUE(Contains(Err(), disk_ + ": ")) << Err();
        EXPECT_TRUE(Contains(Err(), c.says)) << Err();
        EXPECT_EQ(ErrLines(), 1) << Err();
        // info has to refuse the same choices with the same words and status as convert.
        EXPECT_EQ(Run({"info", disk_, "--song", c.choice}), 2) << c.choice;
        EXPECT_TRUE(Contains(Err(), c.says)) << Err();
    }
    // One path for all the refused conversions, so a single check at the end is enough.
    EXPECT_FALSE(fs::exists(Path("x.mid")));
}

TEST_P(DiskCommands, ADiskIsNoSongFileWithoutAChoice) {
    EXPECT_EQ(Run({"convert", disk_, "-o", Path("x.mid")}), 2);
    EXPECT_TRUE(Contains(Err(), "--song")) << Err();
    // info can describe a whole disk without --song, but a picture is of one song, so with --png
    // the choice is needed.
    EXPECT_EQ(Run({"info", disk_, "--png", Path("x.png")}), 2);
    EXPECT_TRUE(Contains(Err(), "--song")) << Err();
    EXPECT_FALSE(fs::exists(Path("x.mid")));
    EXPECT_FALSE(fs::exists(Path("x.png")));
}

// Four quarter notes of 4/4 at 100 + seed quarter notes a minute, track 1 playing.
TEST_P(DiskCommands, InfoOfADiskHasALinePerSongAsItsFileWillBe) {
    EXPECT_EQ(Run({"info", disk_}), 0) << Err();
    EXPECT_EQ(Err(), "");
    // The columns are slot, name, bars, seconds, tempo, tracks used and damage. Four quarter notes
    // at 100 a minute last 4 * 60 / 100 = 2.4 seconds, and at 105 they last 2.2857, written as
    // 2.29.
    EXPECT_EQ(Out(), "0\tFirst\t1\t2.4\t100\t1\tnone\n"
                     "2\tWaltz\t1\t2.35\t102\t1\tnone\n"
                     "5\tWALTZ\t1\t2.29\t105\t1\tnone\n"
                     "7\tTab\\x09Esc\\x1B[2J\t1\t2.24\t107\t1\tnone\n"
                     "10\t2\t1\t2.18\t110\t1\tnone\n"
                     "16\tSixteen Chars!!!\t1\t2.07\t116\t1\tnone\n");

    EXPECT_EQ(Run({"info", disk_}, nullptr, {.out = true}), 0);
    std::istringstream lines(Out());
    std::string heading, row;
    std::getline(lines, heading);
    // The widest name is not the one with sixteen characters but the escaped one in slot 7:
    // "Tab\x09Esc\x1B[2J" takes 17 on the screen. The width has to be measured after escaping, or
    // that row would push its columns out of line.
    EXPECT_EQ(heading, "SLOT  NAME               BARS  SECONDS  TEMPO  TRACKS  DAMAGE"); // as wide as the widest name
    while (std::getline(lines, row)) EXPECT_EQ(row.find("none"), heading.find("DAMAGE")) << row;

    EXPECT_EQ(Run({"info", disk_, "--json"}), 0) << Err();
    const Json listing = Json::parse(Out());
    // The ordered form of the JSON type keeps fields as they were written, so comparing the keys
    // also checks their order. The plain type would sort them.
    EXPECT_EQ(Keys(listing), (std::vector<std::string>{"schema", "disk", "warning", "songs"}));
    ASSERT_EQ(listing["songs"].size(), 6u);
    // Index 1 is slot 2, as free slots have no entry. At 102 quarter notes a minute a quarter
    // lasts 60,000,000 / 102 = 588,235 microseconds, and four of them 2.353 seconds; JSON gives
    // three decimals where the text gives two. The file name is in lower case for a folder too,
    // unlike the one that list shows.
    EXPECT_EQ(listing["songs"][1].dump(),
              R"({"slot":2,"name":"Waltz","file":"tnb00002.sng","length":{"ticks":384,"bars":1,"seconds":2.353},)"
              R"("base_tempo":{"bpm":102,"microseconds_per_quarter":588235},"tracks_used":[1],"damage":null})");
    EXPECT_EQ(Run({"info", disk_, "--song", "Waltz", "--json"}), 0);
    const Json one = Json::parse(Out());
    EXPECT_EQ(one["length"], listing["songs"][1]["length"]) << "the same figures as for the one song";
    EXPECT_EQ(one["base_tempo"], listing["songs"][1]["base_tempo"]);
}

TEST_P(DiskCommands, NeverWritesOverTheDiskItself) {
    // In a folder the target is the file of the very song being converted. In an image it is the
    // image file itself, which holds that song and the others.
    const std::string target = GetParam() == Holder::Folder ? disk_ + "/TNB00000.SNG" : disk_;
    const Bytes before = ReadFile(target);
    EXPECT_EQ(Run({"convert", disk_, "--song", "0", "-o", target}), 3);
    EXPECT_TRUE(Contains(Err(), "refusing to write " + target)) << Err();
    EXPECT_EQ(ReadFile(target), before);
    if (GetParam() == Holder::Folder) {
        // The directory file is not the song being read, but it belongs to the disk, so writing
        // over it is refused as well.
        const Bytes directory = ReadFile(disk_ + "/MC500DIR.TNB");
        EXPECT_EQ(Run({"convert", disk_, "--song", "0", "-o", disk_ + "/MC500DIR.TNB"}), 3);
        EXPECT_EQ(ReadFile(disk_ + "/MC500DIR.TNB"), directory);
    }
}

TEST_P(DiskCommands, InfoDescribesWhatConvertWrites) {
    EXPECT_EQ(Run({"info", disk_, "--song", "Waltz"}), 0) << Err();
    const std::string fromDisk = Out();
    const std::string form = GetParam() == Holder::Folder ? "folder" : "raw image";
    EXPECT_TRUE(Contains(fromDisk, "Song:        slot 2 \"Waltz\" (" + Shown("tnb00002.sng") + ") on " + disk_ +
                                       "\nForm:        " + form + "\nMIDI file:"))
        << fromDisk;

    WriteFile(Path("waltz.sng"), SongBytes(2));
    EXPECT_EQ(Run({"info", Path("waltz.sng")}), 0) << Err();
    // Past the lines naming the source, a song reads the same from anywhere.
    EXPECT_EQ(Out().substr(Out().find('\n')), fromDisk.substr(fromDisk.find("\nMIDI file:")));
    // The first line names the source file, so the comparison begins after it. The nine tracks are
    // Setup and eight numbered ones. The song is 384 ticks long, and bar 2 begins just there, so
    // its 6/8 is listed although the length is one bar.
    EXPECT_EQ(Out().substr(Out().find('\n') + 1), "MIDI file:   format 1, 9 tracks\n"
                                                  "Base tempo:  102 quarter notes a minute\n"
                                                  "Length:      384 ticks, 1 bars, 2.35 seconds\n"
                                                  "Time signatures:\n"
                                                  "  bar 1 (tick 0): 4/4\n"
                                                  "  bar 2 (tick 384): 6/8\n"
                                                  "Tempo changes: none\n"
                                                  "Tracks:\n"
                                                  "  TRACK     PORT  EVENTS  NOTES\n"
                                                  "  Setup        -       0      0\n"
                                                  "  Track 1      0       5      2\n"
                                                  "  Track 2      0       0      0\n"
                                                  "  Track 3      0       0      0\n"
                                                  "  Track 4      0       0      0\n"
                                                  "  Track 5      0       0      0\n"
                                                  "  Track 6      0       0      0\n"
                                                  "  Track 7      0       0      0\n"
                                                  "  Track 8      0       0      0\n"
                                                  "Damage:      none\n");
}

// Scripts rely on the fields, their order, their types and their numbers as
// the text would write them.
TEST_P(DiskCommands, ListAndInfoWriteJsonForScripts) {
    EXPECT_EQ(Run({"list", disk_, "--json"}), 0) << Err();
    EXPECT_FALSE(Contains(Out(), "\x1b")) << "a raw control byte";
    const Json listing = Json::parse(Out());
    EXPECT_EQ(Keys(listing), (std::vector<std::string>{"schema", "disk", "warning", "songs"}));
    EXPECT_EQ(listing["schema"], 1);
    EXPECT_EQ(listing["disk"], disk_);
    EXPECT_TRUE(listing["warning"].is_null());
    ASSERT_EQ(listing["songs"].size(), 6u);
    // Parsed back, the name holds the real tab and escape character, not the \x09 text that the
    // plain listing shows. Comparing the dumped entry checks the order of the fields and the types
    // of the values at once.
    EXPECT_EQ(listing["songs"][3].dump(),
              R"({"slot":7,"name":"Tab\tEsc\u001b[2J","file":")" + Shown("tnb00007.sng") + R"(","damage":null})");

    EXPECT_EQ(Run({"info", disk_, "--song", "Waltz", "--json"}), 0) << Err();
    const Json info = Json::parse(Out());
    EXPECT_EQ(Keys(info),
              (std::vector<std::string>{"schema", "source", "slot", "name", "file", "form", "format", "base_tempo",
                                        "length", "time_signatures", "tempo_changes", "tracks", "damage"}));
    EXPECT_EQ(info["schema"], 1);
    EXPECT_EQ(info["source"], disk_);
    EXPECT_EQ(info["slot"], 2);
    EXPECT_EQ(info["file"], Shown("tnb00002.sng"));
    EXPECT_EQ(info["form"], GetParam() == Holder::Folder ? "folder" : "raw image");
    EXPECT_EQ(info["format"], 1);
    EXPECT_EQ(info["base_tempo"].dump(), R"({"bpm":102,"microseconds_per_quarter":588235})");
    EXPECT_EQ(info["length"].dump(), R"({"ticks":384,"bars":1,"seconds":2.353})");
    EXPECT_EQ(
        info["time_signatures"].dump(),
        R"([{"tick":0,"bar":1,"numerator":4,"denominator":4},{"tick":384,"bar":2,"numerator":6,"denominator":8}])");
    EXPECT_EQ(info["tempo_changes"], Json::array());
    ASSERT_EQ(info["tracks"].size(), 9u);
    // Setup goes to no port. The text shows a dash there, and JSON gives null and not a number
    // that could be mistaken for port 0.
    EXPECT_EQ(info["tracks"][0].dump(), R"({"name":"Setup","port":null,"events":0,"notes":0})");
    EXPECT_EQ(info["tracks"][1].dump(), R"({"name":"Track 1","port":0,"events":5,"notes":2})");
    EXPECT_TRUE(info["damage"].is_null());

    WriteFile(Path("waltz.sng"), SongBytes(2));
    EXPECT_EQ(Run({"info", Path("waltz.sng"), "--json"}), 0) << Err();
    const Json direct = Json::parse(Out());
    EXPECT_EQ(direct["source"], Path("waltz.sng"));
    // A plain song file has no slot or form, and the fields are left out and not set to null.
    EXPECT_FALSE(direct.contains("slot"));
    EXPECT_FALSE(direct.contains("form"));
    EXPECT_EQ(direct["length"], info["length"]);
}

// Scripts read standard output: --verbose must not change a byte of it.
TEST_P(DiskCommands, VerboseSaysMoreOnStandardErrorOnly) {
    WriteFile(Path("waltz.sng"), SongBytes(2));
    const std::vector<std::vector<std::string>> commands = {
        {"list", disk_},
        {"list", disk_, "--json"},
        {"info", disk_, "--song", "Waltz"},
        {"info", Path("waltz.sng"), "--json"},
        {"convert", disk_, "--song", "Waltz", "-o", Path("waltz.mid")},
        {"convert", Path("waltz.sng"), "-o", Path("waltz.mid")},
    };
    // Each command runs twice, without and with -v. The plain run gives the text to compare with,
    // so it has to be copied before the next Run clears it.
    for (const std::vector<std::string>& args : commands) {
        ASSERT_EQ(Run(args), 0) << testing::PrintToString(args) << Err();
        const std::string out = Out(), err = Err();
        std::vector<std::string> verbose = args;
        verbose.push_back("-v");
        ASSERT_EQ(Run(verbose), 0) << testing::PrintToString(args) << Err();
        EXPECT_EQ(Out(), out) << testing::PrintToString(args);
        // What the plain run said must come first and unchanged, so that the rest can be cut off
        // by length and checked by itself.
        EXPECT_TRUE(Err().starts_with(err)) << Err();
        const std::string more = Err().substr(err.size());
        EXPECT_TRUE(more.starts_with("tembrix: ") && more.ends_with("\n")) << testing::PrintToString(args) << more;
    }
    Run({"info", disk_, "--song", "Waltz", "-v"});
    EXPECT_TRUE(Contains(Err(), "read " + disk_ + " slot 2 \"Waltz\"")) << Err();
}

// This makes each test above run as Disks/DiskCommands with /Folder or /Image after its name.
INSTANTIATE_TEST_SUITE_P(Disks, DiskCommands, ::testing::Values(Holder::Folder, Holder::Image), HolderName);

// A directory file lost with the root directory sector that listed it: the
// lost sector is said as well, since it is why no song can be found.
TEST_F(CliTest, ADiskWhoseDirectoryFileWasLostWithItsRootSectorSaysWhy) {
    std::vector<FixtureTrack> tracks = TracksOfRawImage(ReadFile(TEMBRIX_SOURCE_DIR "/examples/demo-disk.img"), 2, 9);
    // The sector is taken out of the track, not just spoiled. Whatever files it listed can no
    // longer be found, the disk's directory file among them.
    SectorOf(tracks, 0, 0, 8).harm = SectorHarm::Removed; // the root directory's first sector
    const std::string disk = folder_.Write("lost.hfe", WriteHfe(tracks));
    const std::string lost = "tembrix: warning: " + disk + ": 1 sector of its root directory could not be read";
    const std::string missing = "tembrix: error: " + disk + ": Cannot locate MRC format disk";
    // Each way to open a disk is tried, since the cause has to be told whichever command meets it.
    const std::vector<std::vector<std::string>> commands = {{"list", disk},
                                                            {"info", disk},
                                                            {"convert", disk, "--song", "0", "-o", Path("x.mid")},
                                                            {"convert", disk, "--all", "-o", Path("out")}};
    for (const std::vector<std::string>& command : commands) {
        EXPECT_EQ(Run(command), 3) << command[0];
        EXPECT_TRUE(Contains(Err(), lost)) << Err();
        EXPECT_LT(Err().find(lost), Err().find(missing)) << Err();
    }
}

// The form comes from the content: an HFE named .img is read as HFE.
TEST_F(CliTest, InfoNamesTheFormItRead) {
    // The name says raw image and the content says HFE. The listing works only if the content
    // decides.
    const std::string disk = Path("songs.img");
    fs::copy_file(TEMBRIX_SOURCE_DIR "/examples/demo-disk.hfe", disk);
    EXPECT_EQ(Run({"list", disk}), 0) << Err();
    EXPECT_TRUE(Contains(Out(), "Waltz")) << Out();
    EXPECT_EQ(Run({"info", disk, "--song", "Waltz"}), 0) << Err();
    EXPECT_TRUE(Contains(Out(), " on " + disk + "\nForm:        HFE v1\n")) << Out();
    EXPECT_EQ(Run({"info", disk, "--song", "Waltz", "--json"}), 0) << Err();
    EXPECT_EQ(Json::parse(Out())["form"], "HFE v1");

    // A file that starts like an HFE is a disk, however broken: its error is the disk's.
    WriteFile(Path("broken.sng"), {'H', 'X', 'C', 'P', 'I', 'C', 'F', 'E'});
    // These eight bytes are the HFE signature and nothing more. The .sng name would suggest a song
    // file to info, but the beginning of the file counts, so the message is about the HFE header.
    const std::string error =
        "tembrix: error: cannot open " + Path("broken.sng") + ": it is 8 bytes, too short for an HFE header\n";
    for (const char* command : {"info", "list"}) {
        EXPECT_EQ(Run({command, Path("broken.sng")}), 3) << command;
        EXPECT_EQ(Err(), error);
    }
}

// info, --all's report and its CSV name a disk's form in the same words.
TEST_F(CliTest, TheReportNamesTheFormAsInfoDoes) {
    const Bytes image = ImageDisk({{0, "First", BuildSongFile(TinySong(0))}}).Bytes();
    WriteFile(Path("plain.img"), image);
    WriteFile(Path("packed.img.gz"), Gzipped(image));
    WriteFile(Path("parted.img"), MakePartitionedImage({{0x06, 63, 2880}}, {image}));
    fs::copy_file(TEMBRIX_SOURCE_DIR "/examples/demo-disk.hfe", Path("demo.hfe"));
    const struct {
        std::string disk;
        // The words expected both on info's Form line and in the report, so a change to one of
        // them has to reach the other.
        std::string form;
    } cases[] = {
        {Path("plain.img"), "raw image"},
        {Path("packed.img.gz"), "raw image, gzip-compressed"},
        {Path("parted.img"), "raw image, partition 1 (type 0x06)"},
        {Path("demo.hfe"), "HFE v1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"info", c.disk, "--song", "0"}), 0) << Err();
        EXPECT_TRUE(Contains(Out(), "\nForm:        " + c.form + "\n")) << Out();
        // The disks share one output folder and one report path. --force is there because a file
        // left by the disk before may differ from the one now written.
        EXPECT_EQ(Run({"convert", c.disk, "--all", "-o", Path("out"), "--force", "--report", Path("r.json")}), 0)
            << Err();
        const Json report = Json::parse(ReadFile(Path("r.json")));
        EXPECT_EQ(report["songs"][0]["form"], c.form) << c.disk;
    }
    // A disk that cannot be opened still gets an entry in the report, with a null form, although
    // the run ends with status 3.
    EXPECT_EQ(Run({"convert", Path("missing.img"), "--all", "-o", Path("out"), "--report", Path("r.json")}), 3);
    EXPECT_TRUE(Json::parse(ReadFile(Path("r.json")))["songs"][0]["form"].is_null()) << "no form to tell";
}

// A report must never replace a disk; which one is said.
TEST_F(CliTest, AReportThatWouldReplaceADiskNamesIt) {
    const Bytes image = ImageDisk({{0, "First", BuildSongFile(TinySong(0))}}).Bytes();
    WriteFile(Path("one.img"), image);
    WriteFile(Path("two.img"), image);
    // The report's path is a link to the second disk, so comparing paths as text would miss it:
    // the file behind the link has to be looked at. The first disk is given as well, so that the
    // message must pick the right one.
    fs::create_symlink(Path("two.img"), Path("report.csv"));
    EXPECT_EQ(
        Run({"convert", Path("one.img"), Path("two.img"), "--all", "-o", Path("out"), "--report", Path("report.csv")}),
        3);
    // Not even the output folder is made, which shows that the check comes before the work and not
    // when the report is written.
    EXPECT_FALSE(fs::exists(Path("out"))) << "refused before the first song";
    EXPECT_TRUE(Contains(Err(), "tembrix: error: refusing to write " + Path("report.csv") +
                                    ": it is part of the disk " + Path("two.img") + "\n"))
        << Err();
    EXPECT_EQ(ReadFile(Path("two.img")), image);
}

class DiskProblems : public CliTest {};

// The song file itself is present and whole in both forms. What is missing is the directory file
// that lists the songs, and without it no song is looked for.
TEST_F(DiskProblems, ADiskWithoutADirectoryFileCannotBeLocated) {
    fs::create_directories(Path("empty"));
    WriteFile(Path("empty/TNB00000.SNG"), BuildSongFile(TinySong(0)));
    FatImageBuilder image;
    image.AddFile("TNB00000.SNG", BuildSongFile(TinySong(0)), {2});
    WriteFile(Path("empty.img"), image.Bytes());
    for (const std::string& disk : {Path("empty"), Path("empty.img")}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"list", disk}, {"convert", disk, "--all", "-o", Path("out")}, {"info", disk, "--song", "0"}}) {
            EXPECT_EQ(Run(args), 3) << args[0] << " " << disk;
            EXPECT_TRUE(Contains(Err(), disk + ": Cannot locate MRC format disk")) << Err();
            EXPECT_EQ(ErrLines(), 1) << Err();
            // Nothing goes to standard output before the disk is known to be readable, so a script
            // does not get half a listing.
            EXPECT_EQ(Out(), "");
        }
    }
    EXPECT_FALSE(fs::exists(Path("out")));
}

TEST_F(DiskProblems, WhatIsNoDiskSaysWhy) {
    WriteFile(Path("song.sng"), BuildSongFile(TinySong(0)));
    // One input does not exist and the other is a song where a disk is needed. Both are problems
    // with the input, so the status is 3 and not the 2 of a wrong command line.
    for (const std::string& input : {Path("missing.img"), Path("song.sng")}) {
        EXPECT_EQ(Run({"list", input}), 3) << input;
        EXPECT_TRUE(Contains(Err(), input)) << Err();
        EXPECT_EQ(Run({"convert", input, "--song", "0", "-o", Path("x.mid")}), 3) << input;
        EXPECT_TRUE(Contains(Err(), input)) << Err();
    }
    EXPECT_FALSE(fs::exists(Path("x.mid")));
}

TEST_F(DiskProblems, ANameOfNoSongOnABigDiskPointsToTheList) {
    std::vector<DiskSong> songs;
    // Nine songs are enough for the message to point to the list command, whereas the disk with
    // six names its songs. "Anthem" is unlike any of these names, so no suggestion gets in the
    // way.
    for (int slot = 0; slot < 9; ++slot)
        songs.push_back({slot, "Song " + std::to_string(slot), BuildSongFile(TinySong(slot))});
    WriteFolderDisk(Path("disk"), songs);
    EXPECT_EQ(Run({"convert", Path("disk"), "--song", "Anthem", "-o", Path("x.mid")}), 2);
    EXPECT_EQ(Err(), "tembrix: error: " + Path("disk") +
                         ": no song is named \"Anthem\"; 'tembrix list DISK' lists its songs\n");
}

// A file of a disk given as the disk is named for what it is, with what to do instead.
TEST_F(DiskProblems, ADisksOwnFileGivenAsTheDiskSaysWhatItIs) {
    WriteFolderDisk(Path("disk"), {{0, "First", BuildSongFile(TinySong(0))}});
    const std::string song = Path("disk/TNB00000.SNG"), directory = Path("disk/MC500DIR.TNB");
    // The second argument of each case is the file given as the disk, and the check below takes it
    // from there to build the expected message. Keep it in that place when adding a case.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"list", song}, "it is a song file: convert it with 'tembrix convert " + song + " -o OUT.mid'"},
        {{"convert", song, "--all", "-o", Path("out")}, "it is a song file: convert it with"},
        {{"info", song, "--song", "0"}, "it is a song file: convert it with"},
        {{"list", directory}, "it is a disk's directory file: give the disk, the folder that holds it"},
        {{"convert", directory, "--song", "0", "-o", Path("x.mid")}, "it is a disk's directory file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), 3) << c.args[0];
        EXPECT_TRUE(Contains(Err(), "tembrix: error: not a FAT disk image: " + c.args[1] + ": " + c.says)) << Err();
        // The file fails as a disk image, but a remark about sector sizes would not help someone
        // who gave the wrong file, so it must not appear.
        EXPECT_FALSE(Contains(Err(), "bytes per sector")) << Err();
    }
    EXPECT_FALSE(fs::exists(Path("x.mid")));
}

TEST_F(DiskProblems, DamageIsAWarningNamingTheSongAndStillConverts) {
    std::vector<std::uint32_t> clusters;
    FatImageBuilder image = ImageDisk(Songs(), &clusters);
    // The clusters follow the order of the songs and not their slots, so index 1 belongs to slot
    // 2. The marker covers the first 512 bytes of that song.
    image.WriteAt(image.ClusterOffset(clusters[1]), BadSectorMarker(512)); // slot 2, "Waltz"
    Bytes bytes = image.Bytes();
    bytes.resize(bytes.size() / 2); // past every song: only the size is wrong
    WriteFile(Path("disk.img"), bytes);

    // Two separate problems are expected here: one of the image, which is too short, and one of
    // the song. Neither keeps the disk from being listed, so the status is 0 with two warnings.
    EXPECT_EQ(Run({"list", Path("disk.img")}), 0);
    EXPECT_TRUE(Contains(Out(), "2\tWaltz\ttnb00002.sng\n")) << Out();
    EXPECT_TRUE(Contains(Err(), "warning: " + Path("disk.img") + ": the image is")) << Err();
    EXPECT_TRUE(Contains(Err(), "slot 2 \"Waltz\" (tnb00002.sng) damaged")) << Err();
    EXPECT_EQ(ErrLines(), 2) << Err();

    EXPECT_EQ(Run({"list", Path("disk.img"), "--json"}), 0);
    const Json listing = Json::parse(Out());
    EXPECT_TRUE(listing["warning"].get<std::string>().starts_with(Path("disk.img") + ": the image is")) << listing;
    // list begins the text with "damaged: ", while info, which has a field for a single song,
    // starts straight with the file's name. The name in the damage text is in upper case, although
    // the image's listing shows it in lower case.
    EXPECT_TRUE(listing["songs"][1]["damage"].get<std::string>().starts_with("damaged: TNB00002.SNG: ")) << listing;
    EXPECT_TRUE(listing["songs"][0]["damage"].is_null()) << listing;

    EXPECT_EQ(Run({"convert", Path("disk.img"), "--song", "Waltz", "-o", Path("w.mid")}), 0);
    EXPECT_TRUE(Contains(Err(), "slot 2 \"Waltz\" (tnb00002.sng) is damaged")) << Err();
    EXPECT_TRUE(Contains(Err(), Path("w.mid") + " holds what could be converted")) << Err();
    const Bytes midi = ReadFile(Path("w.mid"));
    ASSERT_GE(midi.size(), 14u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");

    EXPECT_EQ(Run({"info", Path("disk.img"), "--song", "Waltz"}), 0);
    EXPECT_TRUE(Contains(Out(), "Damage:      TNB00002.SNG: ")) << Out();
    EXPECT_FALSE(Contains(Out(), "Damage:      none")) << Out();
    EXPECT_EQ(Run({"info", Path("disk.img"), "--song", "Waltz", "--json"}), 0);
    EXPECT_TRUE(Json::parse(Out())["damage"].get<std::string>().starts_with("TNB00002.SNG: ")) << Out();
    EXPECT_EQ(Run({"info", Path("disk.img")}), 0);
    // Bars and seconds are 0 for a song of which nothing could be read, and the tracks column
    // holds a dash. The row is still there, so the listing keeps one line per song.
    EXPECT_TRUE(Contains(Out(), "\n2\tWaltz\t0\t0\t")) << "nothing of it could be read: " << Out();
    EXPECT_TRUE(Contains(Out(), "\t-\tTNB00002.SNG: 1 sector could not be read")) << Out();
}

TEST_F(DiskProblems, EventsLeftOutForAHighDataByteAreNamed) {
    SongSpec song = TinySong(0);
    // MIDI data bytes run from 0 to 0x7F, so 0x80 is the lowest value that has to be left out. The
    // event stands first in the track at tick 0, ahead of the notes, which keeps the records in
    // order of time.
    song.tracks[0].insert(song.tracks[0].begin(), ControlChangeRecord(0, 0, 7, 0x80));
    WriteFolderDisk(Path("disk"), {{0, "First", BuildSongFile(song)}});
    const std::string damage = "1 event with a data byte of 0x80 or more left out, in track 1";

    EXPECT_EQ(Run({"convert", Path("disk"), "--song", "First", "-o", Path("f.mid")}), 0);
    EXPECT_TRUE(Contains(Err(), "warning: " + Path("disk") + " slot 0 \"First\" (tnb00000.sng) is damaged (" + damage +
                                    "): " + Path("f.mid") + " holds what could be converted"))
        << Err();
    EXPECT_EQ(Run({"convert", Path("disk"), "--all", "-o", Path("all")}), 0);
    // The song is counted as damaged and not as converted, although its file is written and the
    // status is 0.
    EXPECT_EQ(Out(), Path("all") + ": 0 converted, 0 unchanged, 1 damaged, 0 kept, 0 failed, 0 skipped\n");
    EXPECT_EQ(Run({"info", Path("disk"), "--song", "First"}), 0);
    EXPECT_TRUE(Contains(Out(), "Damage:      " + damage + "\n")) << Out();
}

TEST_F(DiskProblems, InfoOfASongFileThatEndsEarlyNamesTheDamage) {
    SongSpec song = TinySong(0);
    // The track loses its end record, and its placement then claims more than the file holds, so
    // reading has to stop where the file does.
    song.tracks[0].pop_back();
    song.trackPlacements[0].length = 60; // past the end of the file
    WriteFile(Path("short.sng"), BuildSongFile(song));
    EXPECT_EQ(Run({"info", Path("short.sng")}), 0);
    EXPECT_TRUE(Contains(Out(), "Damage:      ")) << Out();
    EXPECT_FALSE(Contains(Out(), "Damage:      none")) << Out();
    // The five events and two notes are what an undamaged track of this kind shows, so what came
    // before the cut is read in full.
    EXPECT_TRUE(Contains(Out(), "  Track 1      0       5      2\n")) << Out();

    // Three bytes are too few to be read as a song at all, so this is an error with status 3 and
    // no description, while the shortened song above is described with status 0.
    WriteFile(Path("tiny.sng"), {1, 2, 3});
    EXPECT_EQ(Run({"info", Path("tiny.sng")}), 3);
    EXPECT_TRUE(Contains(Err(), Path("tiny.sng"))) << Err();
    EXPECT_EQ(Out(), "");
}

} // namespace
} // namespace tembrix
