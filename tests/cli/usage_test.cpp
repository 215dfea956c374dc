// How the tool answers a command line it cannot run: unknown words named
// with the nearest it knows, `help`, a short usage, colour, and output that
// cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <streambuf>

#include "cli/nearest_word.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"

namespace tembrix {
namespace {

// Splits text at its newlines and drops them. A final newline adds no empty line: "a\nb\n" gives
// two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives each test a disk folder with one song in slot 0, so that a command line can fail for its
// wording and not for want of a disk.
class Usage : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        disk_ = Path("disk");
        WriteFolderDisk(disk_, {{0, "First", BuildSongFile(TinySong(0))}});
    }

    // Exit 2, nothing on standard output, and every line an error.
    void ExpectUsageError(const std::vector<std::string>& args) {
        // The messages stay in Err() afterwards, so callers go on to check their wording.
        EXPECT_EQ(Run(args), 2) << testing::PrintToString(args);
        EXPECT_EQ(Out(), "") << testing::PrintToString(args);
        // Without this, the loop below would pass on empty output. A failed ASSERT leaves this
        // helper, not the test that called it.
        ASSERT_NE(Err(), "") << testing::PrintToString(args);
        for (const std::string& line : Lines(Err())) EXPECT_TRUE(line.starts_with("tembrix: error: ")) << line;
    }

    std::string disk_;
};

// Calls the word search directly, without running the tool. A suggestion is expected for a small
// slip, a difference of case or an unfinished word, and none when nothing is close or several
// words fit equally well.
TEST(NearestWord, TakesTheLikelyMeaningOnly) {
    const std::vector<std::string> commands = {"list", "convert", "info", "help"};
    const std::vector<std::string> options = {"-h", "--help", "-q", "--quiet", "-v", "--verbose", "--json"};
    const struct {
        std::string word;
        std::vector<std::string> candidates;
        // Empty when no candidate is to be suggested.
        std::optional<std::string> nearest;
    } cases[] = {
        {"lis", commands, "list"},
        {"lsit", commands, "list"},
        {"conver", commands, "convert"},
        {"Info", commands, "info"},
        {"transmogrify", commands, {}},
        {"x", commands, {}},
        {"--halp", options, "--help"},
        {"--jsno", options, "--json"},
        {"-json", options, "--json"},
        {"-V", options, "-v"},
        {"-x", options, {}},
        {"--frobnicate", options, {}},
        {"--js", options, "--json"},
        {"--verb", options, "--verbose"},
        {"-", options, {}},
        {"in", commands, "info"},
        {"--", {"--force", "--format"}, {}},
        {"--fo", {"--force", "--format"}, {}},
        {"--he", {"-h", "--help", "--help"}, "--help"},
    };
    // "lsit" has two letters swapped and still finds "list", and "in" finds "info" as its
    // beginning. "--fo" begins both --force and --format, so it gets no answer, but "--he" gets
    // one although --help stands twice among its candidates: a repeated word is not a second
    // meaning.
    for (const auto& c : cases) EXPECT_EQ(NearestWord(c.word, c.candidates), c.nearest) << c.word;
}

TEST_F(Usage, UnknownWordsAreNamedWithTheNearestKnownOne) {
    // The second line depends on how far the command line was understood. With no known command it
    // lists the commands; with one, it points to that command's help, even when the bad option
    // came first, as in `--verbos info`. An option written with a value, `--jsn=1`, is named
    // without it.
    const struct {
        std::vector<std::string> args;
        std::string first;  // the first line, whole
        std::string second; // where to look
    } cases[] = {
        {{"lis", disk_}, "unknown command 'lis'; did you mean 'list'?", "the commands are list, convert, info, "},
        {{"transmogrify"}, "unknown command 'transmogrify'", "the commands are list, convert, info, "},
        {{"--halp"}, "unknown option '--halp'; did you mean '--help'?", "the commands are list, convert, info, "},
        {{"-V"}, "unknown option '-V'; did you mean '-v'?", "the commands are"},
        {{"list", "--jsn", disk_}, "list: unknown option '--jsn'; did you mean '--json'?", "see 'tembrix help list'"},
        {{"convert", disk_, "--al", "-o", Path("out")},
         "convert: unknown option '--al'; did you mean '--all'?",
         "see 'tembrix help convert'"},
        {{"list", "--jsn=1"}, "list: unknown option '--jsn'; did you mean '--json'?", "see 'tembrix help list'"},
        {{"--verbos", "info", disk_}, "info: unknown option '--verbos'; did you mean '--verbose'?", "help info"},
        {{"list", disk_, "more"}, "list: unexpected argument 'more'", "see 'tembrix help list'"},
        {{"help", "lis"}, "unknown command 'lis'; did you mean 'list'?", "the commands are"},
    };
    for (const auto& c : cases) {
        ExpectUsageError(c.args);
        const std::vector<std::string> lines = Lines(Err());
        // An ASSERT, because both lines are indexed below.
        ASSERT_EQ(lines.size(), 2u) << Err();
        // The first line is compared whole, so a missing or superfluous suggestion fails. The
        // second is searched for a part, which leaves room for further commands at the end of its
        // list.
        EXPECT_EQ(lines[0], "tembrix: error: " + c.first);
        EXPECT_TRUE(Contains(lines[1], c.second)) << lines[1];
    }
}

TEST_F(Usage, OtherMistakesAreErrorsNamingTheCommand) {
    // The --jobs rows cover zero, a negative count, a word and a number with a letter after it,
    // and expect one message for them. Their text begins at "error: " and ends with the newline,
    // so nothing may stand before the option's name or after the sentence.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"list"}, "list: DISK is required"},
        {{"convert", disk_, "-o"}, "convert: --output"},
        {{"convert", disk_, "--song", "0", "--all", "-o", Path("out")}, "convert: --song excludes --all"},
        {{"-q", "-v", "list", disk_}, "--quiet excludes --verbose"},
        {{"--color=sometimes", "list", disk_}, "--color"},
        {{"convert", disk_, "--all", "-o", Path("out"), "-j", "0"}, "error: --jobs takes a count of 1 or more\n"},
        {{"convert", disk_, "--all", "-o", Path("out"), "-j", "-1"}, "error: --jobs takes a count of 1 or more\n"},
        {{"convert", disk_, "--all", "-o", Path("out"), "--jobs=abc"}, "error: --jobs takes a count of 1 or more\n"},
        {{"convert", disk_, "--all", "-o", Path("out"), "-j", "2x"}, "error: --jobs takes a count of 1 or more\n"},
    };
    for (const auto& c : cases) {
        ExpectUsageError(c.args);
        EXPECT_TRUE(Contains(Err(), c.says)) << Err();
    }
}

TEST_F(Usage, AloneItPrintsAShortUsage) {
    // Run for its length alone, which the short usage is measured against below.
    Run({"--help"});
    const std::string whole = Out();
    // Nothing at all, or global options with no command after them.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-q"}, {"--color=never"}}) {
        // The status is that of a usage error, but the text starts with "Usage:" and not with
        // "tembrix: error: ", so ExpectUsageError does not fit here.
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(Out(), "");
        EXPECT_TRUE(Err().starts_with("Usage: tembrix [OPTIONS] COMMAND")) << Err();
        // The newline, the two spaces and the space after the name match an entry of the command
        // list, not a mention of the word in a sentence.
        for (const char* command : {"\n  list ", "\n  convert ", "\n  info ", "\n  help "})
            EXPECT_TRUE(Contains(Err(), command)) << command;
        // Less than a third of the full help: if that has 3000 characters, this may have 999.
        EXPECT_LT(Err().size() * 3, whole.size()) << "short";
    }
}

TEST_F(Usage, HelpCommandPrintsWhatHelpOptionsPrint) {
    EXPECT_EQ(Run({"--help"}), 0);
    // Copied, because the next Run replaces what Out() returns.
    const std::string whole = Out();
    EXPECT_EQ(Run({"help"}), 0);
    EXPECT_EQ(Out(), whole);
    // "help" is among them, so `help help` must print the same as `help --help`.
    for (const char* command : {"list", "convert", "info", "help"}) {
        EXPECT_EQ(Run({command, "--help"}), 0) << command;
        const std::string own = Out();
        EXPECT_TRUE(Contains(own, std::string("Usage: tembrix ") + command + " ")) << own;
        EXPECT_EQ(Run({"help", command}), 0) << command;
        EXPECT_EQ(Out(), own) << command;
        EXPECT_EQ(Err(), "");
    }
}

TEST_F(Usage, ACommandsHelpListsTheCommonOptionsNotTheWholeFooter) {
    EXPECT_EQ(Run({"list", "--help"}), 0);
    for (const char* part : {"--json", "-q,--quiet", "-v,--verbose", "--color", "tembrix --help"})
        EXPECT_TRUE(Contains(Out(), part)) << part << "\n" << Out();
    // These belong to the full help and would bury a command's own options.
    for (const char* part : {"Exit status:", "Usage by task:", "NO_COLOR", "--version"})
        EXPECT_FALSE(Contains(Out(), part)) << part << "\n" << Out();
    EXPECT_EQ(Run({"--help"}), 0);
    // Shows that the heading still exists under this wording. If it were renamed, its absence from
    // the command's help above would prove nothing.
    EXPECT_TRUE(Contains(Out(), "Exit status:"));
}

TEST_F(Usage, HelpNamesTheFilesAndTheDisksAsTheyAre) {
    EXPECT_EQ(Run({"--help"}), 0);
    for (const char* form : {".img", ".ima", "partition", "HFE", "IMD", "TD0", ".gz", ".zip", "device"})
        EXPECT_TRUE(Contains(Out(), form)) << form;
    for (const char* command : {"convert", "render"}) {
        EXPECT_EQ(Run({"help", command}), 0);
        EXPECT_TRUE(Contains(Out(), " one \"NNN Name.")) << Out();
    }
}

TEST_F(Usage, ColourFollowsTheChoiceTheTerminalAndTheEnvironment) {
    // Without a choice on the command line, colour needs a terminal, a TERM other than "dumb" and
    // no NO_COLOR with a value; an empty NO_COLOR counts as unset. `always` and `never` override
    // all of that, while `auto` leaves the decision to it.
    const struct {
        const char* name;
        std::vector<std::string> options;
        bool terminal;
        std::map<std::string, std::string> environment;
        bool coloured;
    } cases[] = {
        {"a terminal", {}, true, {{"TERM", "xterm"}}, true},
        {"no TERM at all", {}, true, {}, true},
        {"not a terminal", {}, false, {{"TERM", "xterm"}}, false},
        {"a dumb terminal", {}, true, {{"TERM", "dumb"}}, false},
        {"NO_COLOR set", {}, true, {{"NO_COLOR", "1"}}, false},
        {"NO_COLOR empty", {}, true, {{"NO_COLOR", ""}}, true},
        {"always, not a terminal", {"--color=always"}, false, {}, true},
        {"always, over NO_COLOR", {"--color", "always"}, false, {{"NO_COLOR", "1"}, {"TERM", "dumb"}}, true},
        {"never, on a terminal", {"--color=never"}, true, {{"TERM", "xterm"}}, false},
        {"auto", {"--color=auto"}, true, {{"TERM", "dumb"}}, false},
        {"a usage error, always", {"--color=always", "--frobnicate"}, false, {}, true},
    };
    for (const auto& c : cases) {
        environment_ = c.environment;
        std::vector<std::string> args = c.options;
        // The missing image makes the run fail and so print an error that can be coloured. The
        // options go in front of the command, where --frobnicate is an error of its own.
        args.insert(args.end(), {"list", Path("missing.img")});
        EXPECT_NE(Run(args, nullptr, {.err = c.terminal}), 0) << c.name;
        EXPECT_TRUE(Contains(Err(), "error:")) << c.name << ": " << Err();
        // The escape sequences switch to red and back, and enclose just the word and its colon.
        EXPECT_EQ(Contains(Err(), "\033[31merror:\033[0m"), c.coloured) << c.name << ": " << Err();
        // The check above would also pass with other colours or other words coloured, so here no
        // escape sequence may appear at all.
        if (!c.coloured) {
            EXPECT_FALSE(Contains(Err(), "\033[")) << c.name << ": " << Err();
        }
    }
}

// A buffer that takes nothing, as a full disk would.
class FullBuffer final : public std::streambuf {
protected:
    // The buffer has no room of its own, so each single character comes here and the end-of-file
    // value reports it as not written.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Reports that none of the characters were taken. The stream then goes into a failed state,
    // which is what the tool has to notice.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(Usage, OutputThatCannotBeWrittenFailsTheRun) {
    const struct {
        std::vector<std::string> args;
        // 1 when the output was lost. The last row fails before it prints anything, so it keeps
        // the status of its own mistake.
        int status;
    } cases[] = {
        {{"list", disk_, "--json"}, 1},
        {{"list", disk_}, 1},
        {{"--help"}, 1},
        {{"help", "info"}, 1},
        {{"--version"}, 1},
        {{"info", disk_, "--song", "Nope"}, 2}, // wrote nothing, so nothing failed to be written
    };
    for (const auto& c : cases) {
        // Built by hand because this test passes in its own output stream. The pointers refer to
        // the strings in c.args, which outlive the call.
        std::vector<const char*> argv = {"tembrix"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        FullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        Console console{out, err};
        // Supplies the reason for the failure, since a C++ stream records only that it failed.
        // ENOSPC becomes "No space left on device" in the message.
        console.outErrno = [] { return ENOSPC; };
        NoProgress silent;
        EXPECT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), console, silent), c.status)
            << testing::PrintToString(c.args);
        // Checks both directions: the message must be there when the status is 1 and must be
        // absent when it is 2.
        EXPECT_EQ(err.str().ends_with("tembrix: error: writing standard output: No space left on device\n"),
                  c.status == 1)
            << err.str();
    }
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    // This call passes plain streams and no source for an errno, so the message has to do without
    // a reason. The temporary argument vector lives until the call has returned.
    EXPECT_EQ(RunCli(2, std::vector<const char*>{"tembrix", "--version"}.data(), out, err), 1);
    EXPECT_EQ(err.str(), "tembrix: error: writing standard output failed\n") << "no reason is made up";
}

} // namespace
} // namespace tembrix
