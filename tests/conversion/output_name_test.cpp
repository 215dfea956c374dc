// Names from a disk must make safe file names, whatever the disk says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "conversion/output_name.h"

namespace tembrix {
namespace {

// Written apart from the code under test: what a name must be to be safe in
// a folder on Linux, macOS and Windows alike.
std::string Unsafe(const std::string& name) {
    // These are no names for a file: an empty one leaves just the folder, and the two dot names
    // stand for the folder and its parent.
    if (name.empty() || name == "." || name == "..") return "empty or a dot name";
    // Common file systems allow 255 for one name. The count is in bytes, and as bytes from 0x7F up
    // are refused below, a name that passes has one byte a character.
    if (name.size() > 255) return "longer than 255 bytes";
    for (const char c : name) {
        // Plain char may be signed, which would make 0xE9 negative. The cast keeps both range
        // tests about values from 0 to 255.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) return "holds a control byte or one above 0x7F";
        if (std::string("/\\:*?\"<>|").find(c) != std::string::npos) return "holds a separator or a reserved character";
    }
    // Windows drops dots and spaces at the end of a name, so the file would be stored under
    // another one.
    if (name.back() == '.' || name.back() == ' ') return "ends in a dot or space";
    // Windows looks at the part before the first dot and ignores spaces after it: "CON .mid" gives
    // "CON ", then "CON", and is reserved. Without a dot, find gives npos and the whole name is
    // the stem.
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    // The device names hold in either case. toupper needs a value in the range of unsigned char,
    // hence the inner cast.
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::set<std::string> kDevices = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                   "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    if (kDevices.count(stem)) return "a device name Windows reserves";
    return {};
}

// One song name as a disk may hold it, with its slot and the exact file name wanted. The song is a
// std::string, since it may contain a NUL.
struct NameCase {
    const char* label;
    int slot;
    std::string song;
    std::string expected;
};

// gtest finds this by argument lookup and prints the label when a case fails, in place of the
// bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.label;
}

// Builds the table of exact results. The slot and a space come first, so a song called CON becomes
// "000 CON.mid", whose stem is not a device. The limit leaves 247 bytes for the song: 4 for "000
// ", 247, and 4 for ".mid" make 255. With 246 letters and ".b", the cut at 247 ends in a dot,
// which is dropped, leaving 246.
std::vector<NameCase> ClassicCases() {
    std::vector<NameCase> cases = {
        {"plain", 3, "Waltz", "003 Waltz.mid"},
        {"slot of two digits", 10, "Arp", "010 Arp.mid"},
        {"slot past 99", 100, "Hundred", "100 Hundred.mid"},
        {"slot of three digits", 119, "Last", "119 Last.mid"},
        {"empty", 0, "", "000 Song.mid"},
        {"dot", 0, ".", "000 Song.mid"},
        {"dot dot", 0, "..", "000 Song.mid"},
        {"slash", 0, "a/b", "000 a_b.mid"},
        {"parent then name", 0, "../x", "000 .._x.mid"},
        {"absolute path", 0, "/etc/x", "000 _etc_x.mid"},
        {"backslash", 0, "a\\b", "000 a_b.mid"},
        {"drive letter", 0, "C:x", "000 C_x.mid"},
        {"Windows wildcards", 0, "a*b?<c>|\"", "000 a_b__c___.mid"},
        {"control bytes", 0, std::string("a\tb\x1b[2J\nc\x7f"), "000 a_b_[2J_c_.mid"},
        {"NUL byte", 0, std::string("a\0b", 3), "000 a_b.mid"},
        {"CON", 0, "CON", "000 CON.mid"},
        {"con.mid", 0, "con.mid", "000 con.mid.mid"},
        {"CON space .mid", 0, "CON .mid", "000 CON .mid.mid"},
        {"trailing dots and spaces", 0, "Song. . ..", "000 Song.mid"},
        {"only spaces and dots", 0, " . . ", "000 Song.mid"},
        {"leading spaces", 0, "   Lead", "000 Lead.mid"},
        {"bytes above 0x7F", 0, "Caf\xE9 \x80\xFF", "000 Caf_ __.mid"},
        {"over 255 bytes", 0, std::string(300, 'a'), "000 " + std::string(247, 'a') + ".mid"},
        {"cut just before a dot", 0, std::string(246, 'a') + ".b", "000 " + std::string(246, 'a') + ".mid"},
    };
    // Reserved names are kept as they are, in both cases and with an extension, because the slot
    // in front already makes them harmless: "nul.txt" becomes "000 nul.txt.mid".
    for (const char* device : {"PRN", "AUX", "NUL", "prn", "Aux", "nul.txt"})
        cases.push_back({"device name", 0, device, std::string("000 ") + device + ".mid"});
    // Nine numbers with four prefixes add 36 cases.
    for (int n = 1; n <= 9; ++n)
        for (const char* port : {"COM", "LPT", "com", "lpt"})
            cases.push_back({"numbered device", 0, port + std::to_string(n),
                             "000 " + std::string(port) + std::to_string(n) + ".mid"});
    return cases;
}

class OutputNameCases : public ::testing::TestWithParam<NameCase> {};

// The exact name shows that the result is the agreed one, and Unsafe checks by its own rules that
// the agreed one is fit for a folder.
TEST_P(OutputNameCases, MakesTheExpectedSafeName) {
    const NameCase& c = GetParam();
    const std::string name = SafeOutputName(c.slot, c.song);
    EXPECT_EQ(name, c.expected);
    EXPECT_EQ(Unsafe(name), "") << name;
}

// The labels hold spaces, which a test name may not, so gtest numbers these cases and the label
// appears through PrintTo.
INSTANTIATE_TEST_SUITE_P(Classic, OutputNameCases, ::testing::ValuesIn(ClassicCases()));

// Feeds 20000 made-up songs through SafeOutputName and checks rules rather than exact names, to
// reach mixtures the table does not list.
TEST(OutputName, EveryGeneratedNameIsSafeAndStaysInsideTheFolder) {
    const std::filesystem::path folder = "/out/dir";
    // Weighted towards what breaks names: dots, separators, spaces, NUL, high bytes.
    const std::string alphabet = std::string("..//\\\\  \0\x01\x7f\x80\xff:*?CONPRNAUXLPTcom1a", 33);
    // The seed is fixed, so a failure comes back on the next run with the same library.
    std::mt19937 random(20240401);
    for (int i = 0; i < 20000; ++i) {
        // One song in a hundred may be up to 400 bytes long, to pass the length limit; the others
        // stop at 20, where short names and names of dots alone come up more often.
        std::string song(std::uniform_int_distribution<std::size_t>(0, i % 100 == 0 ? 400 : 20)(random), ' ');
        for (char& c : song)
            c = random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        const int slot = static_cast<int>(random() % 120);
        const std::string name = SafeOutputName(slot, song);
        ASSERT_EQ(Unsafe(name), "") << testing::PrintToString(song) << " -> " << testing::PrintToString(name);
        // Normalising resolves dot names without touching the disk: "/out/dir/../x" would become
        // "/out/x", whose parent is not the folder.
        const std::filesystem::path path = (folder / name).lexically_normal();
        ASSERT_EQ(path.parent_path(), folder) << testing::PrintToString(song);
        ASSERT_EQ(path.filename().string(), name);
    }
}

// Slots are padded to three digits. Without that, "100 Song.mid" would sort before "99 Song.mid".
TEST(OutputName, FilesSortInSlotOrderAsTextDoes) {
    std::vector<std::string> names;
    for (int slot = 0; slot < 120; ++slot) names.push_back(SafeOutputName(slot, "Song"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "slots 100 to 119 come after 99";
}

// Repeats are numbered in the order given, and the first keeps its name. The number has to fit in
// the limit: " (2)" takes 4 bytes, so the 247 letters are cut to 243 and the name stays at 255.
TEST(OutputName, RepeatsGetANumberAndKeepTheirLengthLimit) {
    const std::string longName = "000 " + std::string(247, 'a') + ".mid";
    const std::vector<std::string> unique =
        UniqueOutputNames({"000 A.mid", "000 a.mid", "001 B.mid", "000 A.mid", longName, longName});
    EXPECT_EQ(unique[0], "000 A.mid");
    EXPECT_EQ(unique[1], "000 a (2).mid"); // FAT and desktop file systems ignore case
    EXPECT_EQ(unique[2], "001 B.mid");
    // The number counts names that are equal apart from case, so this one is the third although
    // its exact spelling has come only once before.
    EXPECT_EQ(unique[3], "000 A (3).mid");
    EXPECT_EQ(unique[4], longName);
    EXPECT_EQ(unique[5], "000 " + std::string(243, 'a') + " (2).mid");
    for (const std::string& name : unique) EXPECT_EQ(Unsafe(name), "") << name;
}

// A folder has no slot in front of it, so the disk's own name has to be made fit: a reserved stem
// or a leading dot gets an underscore, and a name with nothing left becomes "Disk". COM10 and
// CONSOLE are not reserved and stay.
TEST(OutputName, ADiskFolderIsSafeVisibleAndNoDevice) {
    const struct {
        std::string disk;
        std::string folder;
    } cases[] = {
        {"disk1", "disk1"},
        {"Box 3, disk 12", "Box 3, disk 12"},
        {"", "Disk"},
        {"..", "Disk"},
        {"...  ", "Disk"},
        {".hidden", "_hidden"},
        {"a/b\\c:d", "a_b_c_d"},
        {"CON", "_CON"},
        {"con.v2", "_con.v2"},
        {"lpt9", "_lpt9"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"Caf\xE9", "Caf_"},
        {std::string(300, 'd'), std::string(254, 'd')},
    };
    for (const auto& c : cases) {
        const std::string folder = SafeFolderName(c.disk);
        EXPECT_EQ(folder, c.folder) << testing::PrintToString(c.disk);
        EXPECT_EQ(Unsafe(folder), "") << folder;
        // A leading dot would hide the folder on Linux and macOS.
        EXPECT_NE(folder.front(), '.') << folder;
    }
    // A folder name has no extension to protect, so the number goes at the very end: "disk.V2
    // (2)", where a song file gets it before ".mid".
    EXPECT_EQ(UniqueFolderNames({"disk", "Disk", "disk.v2", "disk.V2", "disk"}),
              (std::vector<std::string>{"disk", "Disk (2)", "disk.v2", "disk.V2 (2)", "disk (3)"}));
}

} // namespace
} // namespace tembrix
