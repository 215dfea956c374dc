/*
 * Exercises how a destination file is opened, filled and committed, against the real file system.
 * A table pairs the policies with what already sits at the name, and the single tests after it
 * cover giving up, permissions, a name taken during the write, devices, descriptor paths and
 * folders. The usual path is Open, a write to File(), then Commit; until Commit the name keeps
 * what it had, except where the destination writes straight through. The tests list the temporary
 * folder afterwards, so that a leftover file shows up as an extra name.
 */
#include "conversion/destination_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_names.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unique_fd.h"

namespace tembrix {
namespace {

using case_name::PrintTo;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The ASSERT returns only from Put, not from the test that called it: a short write is recorded as
// a failure while the caller carries on.
void Put(OpenFile& file, const Bytes& bytes) {
    ASSERT_EQ(file.Write(bytes).value, bytes.size());
}

// What the test puts at out.mid before opening it. LinkToFile points at other.mid beside it, and
// GuardedFile is an ordinary file whose identity is also handed over as one that must not be
// written.
enum class There { Nothing, File, LinkToFile, Folder, Fifo, GuardedFile };

struct Row {
    const char* name;
    DestinationPolicy policy;
    There there;
    std::optional<ErrorKind> refused; // nothing: it opens, and Commit puts the new bytes at the name
    bool throughLink = false;         // the new bytes land in the link's file, the link stays
};

class DestinationFileTest : public ::testing::TestWithParam<Row> {};

TEST_P(DestinationFileTest, OpensOrRefusesAndCommitsAsItsPolicySays) {
    const Row& row = GetParam();
    TempFolder folder;
    const std::string path = folder.PathOf("out.mid");
    // Serves as the link's target and as a witness: its bytes tell whether a write went through
    // the link.
    const std::string other = folder.Write("other.mid", {9, 9});
    std::vector<FileIdentity> guarded;
    switch (row.there) {
    case There::Nothing: break;
    case There::File: folder.Write("out.mid", {1, 2, 3}); break;
    case There::LinkToFile: fs::create_symlink(other, path); break;
    case There::Folder: fs::create_directory(path); break;
    // No reader ever opens this pipe, so a plain blocking open for writing would wait here for
    // ever instead of refusing.
    case There::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case There::GuardedFile:
        folder.Write("out.mid", {1, 2, 3});
        // Taken after the write, since a file has no identity to guard before it exists.
        guarded = IdentityOf(NativePlatform(), path);
        break;
    }

    const Expected<void> checked = DestinationFile::Check(NativePlatform(), path, row.policy, guarded);
    // A success becomes an empty optional, so that it compares equal to a row that expects no
    // refusal.
    EXPECT_EQ(checked ? std::optional<ErrorKind>() : checked.error().kind, row.refused) << "Check refuses as Open does";
    // One name is other.mid alone and two add out.mid, so a file left behind by Check would raise
    // the count.
    EXPECT_EQ(Names(folder.Path()).size(), row.there == There::Nothing ? 1u : 2u) << "Check creates nothing";

    Expected<DestinationFile> opened = DestinationFile::Open(NativePlatform(), path, row.policy, guarded);
    if (row.refused) {
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind, *row.refused);
        EXPECT_EQ(opened.error().path, path);
        // The wording is pinned only for the policies that answer DestinationNotAFile; the folder
        // row under Replace is refused as DestinationUnavailable.
        if (row.policy != DestinationPolicy::Replace && (row.there == There::Folder || row.there == There::Fifo)) {
            EXPECT_EQ(Describe(opened.error()),
                      path + (row.there == There::Folder ? " is a folder" : " is a named pipe"));
        }
        // A refusal must come before anything truncates the file, or the three bytes would already
        // be gone.
        if (row.there == There::File || row.there == There::GuardedFile) {
            EXPECT_EQ(ReadFile(path), (Bytes{1, 2, 3}));
        }
        EXPECT_EQ(ReadFile(other), (Bytes{9, 9}));
        EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"out.mid", "other.mid"}));
        return;
    }
    ASSERT_TRUE(opened) << static_cast<int>(opened.error().kind);
    Put(opened->File(), {7, 7, 7, 7});
    ASSERT_TRUE(opened->Commit());
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"out.mid", "other.mid"})) << "nothing else is left";
    // Splits the two link rows that open: written through, other.mid gets the four 7s and out.mid
    // stays a link; otherwise out.mid becomes a plain file and other.mid keeps its 9s.
    if (row.throughLink) {
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(ReadFile(other), (Bytes{7, 7, 7, 7}));
    } else {
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(ReadFile(path), (Bytes{7, 7, 7, 7}));
        EXPECT_EQ(ReadFile(other), (Bytes{9, 9})) << "a link is replaced, never followed";
    }
}

using P = DestinationPolicy;
// An empty fourth field means that the row must open. The same link meets three answers: Replace
// writes through it, CreateNew refuses it, and ReplaceNoLinks puts a file in its place. Row names
// become part of the gtest names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Policies, DestinationFileTest,
    ::testing::Values(Row{"ReplaceCreates", P::Replace, There::Nothing, {}},
                      Row{"ReplaceReplaces", P::Replace, There::File, {}},
                      Row{"ReplaceWritesThroughATypedLink", P::Replace, There::LinkToFile, {}, true},
                      Row{"ReplaceRefusesAFolder", P::Replace, There::Folder, ErrorKind::DestinationUnavailable},
                      Row{"ReplaceRefusesWhatIsRead", P::Replace, There::GuardedFile, ErrorKind::DestinationIsInput},
                      Row{"CreateNewCreates", P::CreateNew, There::Nothing, {}},
                      Row{"CreateNewKeepsAFile", P::CreateNew, There::File, ErrorKind::DestinationExists},
                      Row{"CreateNewKeepsALink", P::CreateNew, There::LinkToFile, ErrorKind::DestinationExists},
                      Row{"CreateNewNamesAFolder", P::CreateNew, There::Folder, ErrorKind::DestinationNotAFile},
                      Row{"CreateNewRefusesAFifo", P::CreateNew, There::Fifo, ErrorKind::DestinationNotAFile},
                      Row{"ForceReplacesAFile", P::ReplaceNoLinks, There::File, {}},
                      Row{"ForceReplacesTheLinkItself", P::ReplaceNoLinks, There::LinkToFile, {}},
                      Row{"ForceRefusesAFifo", P::ReplaceNoLinks, There::Fifo, ErrorKind::DestinationNotAFile},
                      Row{"ForceRefusesWhatIsRead", P::ReplaceNoLinks, There::GuardedFile,
                          ErrorKind::DestinationIsInput}),
    [](const auto& row) { return std::string(row.param.name); });

// Tries both ways of giving up on the same file: an explicit Discard, then the destructor at the
// end of a scope. The checks come after both, so they fail if either one touches the old bytes or
// leaves a temporary file.
TEST(DestinationFile, DiscardKeepsWhatWasThereAndLeavesNothingBehind) {
    TempFolder folder;
    const std::string path = folder.Write("out.mid", {1, 2, 3});
    {
        Expected<DestinationFile> opened =
            DestinationFile::Open(NativePlatform(), path, DestinationPolicy::Replace, {});
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->Replaces());
        Put(opened->File(), {7, 7});
        opened->Discard();
    }
    {
        // Dropped without a word: the same.
        Expected<DestinationFile> opened =
            DestinationFile::Open(NativePlatform(), path, DestinationPolicy::Replace, {});
        ASSERT_TRUE(opened);
        Put(opened->File(), {7, 7});
    }
    EXPECT_EQ(ReadFile(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"out.mid"}));
}

TEST(DestinationFile, AReplacedFileKeepsItsPermissions) {
    TempFolder folder;
    const std::string path = folder.Write("out.mid", {1});
    // This is mode 0640. A new file renamed over the old one can bring a mode of its own, so the
    // old mode has to be carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Expected<DestinationFile> opened = DestinationFile::Open(NativePlatform(), path, DestinationPolicy::Replace, {});
    ASSERT_TRUE(opened);
    Put(opened->File(), {2});
    ASSERT_TRUE(opened->Commit());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(DestinationFile, ANameTakenWhileWritingIsKeptUnderCreateNew) {
    TempFolder folder;
    const std::string path = folder.PathOf("out.mid");
    Expected<DestinationFile> opened = DestinationFile::Open(NativePlatform(), path, DestinationPolicy::CreateNew, {});
    ASSERT_TRUE(opened);
    Put(opened->File(), {7});
    // The name was free at Open and is filled only now, so the policy has to hold again at the
    // moment of Commit. The refused byte 7 must not linger under another name either.
    folder.Write("out.mid", {1, 2});
    const Expected<void> committed = opened->Commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().kind, ErrorKind::DestinationExists);
    EXPECT_EQ(ReadFile(path), (Bytes{1, 2}));
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"out.mid"}));
}

TEST(DestinationFile, ADeviceIsWrittenStraightThrough) {
    if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null here";
    Expected<DestinationFile> opened =
        DestinationFile::Open(NativePlatform(), "/dev/null", DestinationPolicy::Replace, {});
    ASSERT_TRUE(opened);
    // Renaming a file over a device would replace the device node itself, so the bytes go directly
    // into it; the last check sees that the node is still a character device.
    EXPECT_TRUE(opened->WritesStraightThrough());
    Put(opened->File(), {1});
    EXPECT_TRUE(opened->Commit());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// /dev/stdout after `>> out.mid` names the shell's descriptor, not the file's name.
TEST(DestinationFile, APathNamingADescriptorIsWrittenThroughIt) {
    TempFolder folder;
    const std::string path = folder.Write("out.mid", {1, 2});
    // Remembered before the write, because a file renamed over the name would give the path
    // another inode.
    const ino_t inode = IdentityOf(NativePlatform(), path).front().inode;
    // O_APPEND decides where the bytes land: the file holds {1, 2}, and {7, 7} comes after them.
    // On Linux, opening the /dev/fd path afresh would give a new open file description without
    // that flag, starting at offset 0.
    UniqueFd appending(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    ASSERT_TRUE(appending.Valid());
    const std::string named = fmt::format("/dev/fd/{}", appending.Get());

    Expected<DestinationFile> opened = DestinationFile::Open(NativePlatform(), named, DestinationPolicy::Replace, {});
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->WritesStraightThrough());
    // The bytes reach the target as they are written, so a failure cannot promise that the old
    // contents are kept.
    EXPECT_EQ(opened->WhatFailureLeaves(), "it is incomplete");
    Put(opened->File(), {7, 7});
    ASSERT_TRUE(opened->Commit());
    EXPECT_EQ(ReadFile(path), (Bytes{1, 2, 7, 7})) << "after what was there, as the descriptor appends";
    EXPECT_EQ(IdentityOf(NativePlatform(), path).front().inode, inode) << "the same file, not one renamed over it";
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"out.mid"});

    // The guard works on identity, not spelling: `named` is a /dev/fd path, yet it leads to the
    // guarded out.mid.
    const Expected<DestinationFile> guarded =
        DestinationFile::Open(NativePlatform(), named, DestinationPolicy::Replace, IdentityOf(NativePlatform(), path));
    ASSERT_FALSE(guarded);
    EXPECT_EQ(guarded.error().kind, ErrorKind::DestinationIsInput);
    UniqueFd reading(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A descriptor open only for reading is refused at Open with EBADF, before a byte is written.
    const Expected<DestinationFile> readOnly = DestinationFile::Open(
        NativePlatform(), fmt::format("/dev/fd/{}", reading.Get()), DestinationPolicy::Replace, {});
    ASSERT_FALSE(readOnly);
    EXPECT_EQ(readOnly.error().systemError, EBADF);
    EXPECT_EQ(ReadFile(path), (Bytes{1, 2, 7, 7}));
}

TEST(DestinationFile, AFolderTakesFilesOnlyWhereOneCanBeMade) {
    TempFolder folder;
    // With false the check really makes a file and removes it again; with true it has to answer
    // without making one. Both must leave the folder empty.
    EXPECT_TRUE(CheckFolderTakesFiles(NativePlatform(), folder.Path(), false));
    EXPECT_TRUE(CheckFolderTakesFiles(NativePlatform(), folder.Path(), true));
    EXPECT_TRUE(Names(folder.Path()).empty()) << "the file it made is gone again";
    for (const bool createNothing : {false, true}) {
        const Expected<void> missing = CheckFolderTakesFiles(NativePlatform(), folder.PathOf("missing"), createNothing);
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().systemError, ENOENT);
        EXPECT_EQ(missing.error().path, folder.PathOf("missing"));
    }
}

TEST(DestinationFile, AMissingFolderCannotBeCreatedInto) {
    TempFolder folder;
    // The missing parent is not created on the way: Open itself fails with ENOENT, so a caller
    // learns of it before writing anything.
    const Expected<DestinationFile> opened = DestinationFile::Open(
        NativePlatform(), folder.PathOf("no such folder/out.mid"), DestinationPolicy::Replace, {});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, ErrorKind::DestinationUnavailable);
    EXPECT_EQ(opened.error().systemError, ENOENT);
}

} // namespace
} // namespace tembrix
