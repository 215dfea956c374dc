/*
 * Holds two platforms, one on POSIX system calls and one in memory, to the same behaviour, then
 * tests what only the POSIX one has to cope with. A Place joins a platform to a folder of its own,
 * and files get there as the program would put them: create a temporary, write it, commit it under
 * a name. The POSIX tests swap entries of PosixCalls for functions that fail with a chosen errno,
 * which imitates file systems and permissions the machine running the tests may not have. Commits
 * return 0 or an errno value.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "conversion/posix_platform.h"
#include "engine/memory_platform.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

using case_name::PrintTo;

// The two differ in length as well as content, 3 bytes against 4, so a check of size alone can
// tell which one a file holds.
const std::vector<std::uint8_t> kOld{'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew{'n', 'e', 'w', '!'};

// One platform and a folder of its own to work in.
struct Place {
    // Owned through the base class, so the shared tests run unchanged on either platform.
    std::unique_ptr<Platform> platform;
    std::string folder;
    std::unique_ptr<TempFolder> temp; // the POSIX one's

    std::string At(const std::string& name) const { return folder + "/" + name; }
    // Sorted, because a folder lists its names in no promised order and the tests compare whole
    // lists.
    std::vector<std::string> Names() const {
        std::vector<std::string> names = platform->ListFolder(folder).value;
        std::sort(names.begin(), names.end());
        return names;
    }
    // Makes one read of at most 64 bytes from the start, which is plenty for kOld and kNew; longer
    // contents would come back cut. A file that cannot be opened fails the test and reads as
    // empty.
    std::vector<std::uint8_t> Read(const std::string& name) const {
        auto file = platform->OpenForReading(At(name), {});
        EXPECT_TRUE(file) << name;
        if (!file) return {};
        std::vector<std::uint8_t> bytes(64);
        bytes.resize(file.value->ReadAt(0, bytes).value);
        return bytes;
    }
    // Replaces a file that already has the name. A failing ASSERT here leaves only this helper,
    // and the calling test goes on.
    void Make(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        auto temporary = platform->CreateTemporary(folder);
        ASSERT_TRUE(temporary);
        ASSERT_EQ(temporary.value->Write(bytes).value, bytes.size());
        ASSERT_EQ(temporary.value->Commit(name, Replacing::Allowed), 0);
    }
};

// With no argument the platform gets the default PosixCalls. The path is copied out first because
// the folder object is then moved into the Place, which has to own it for as long as the test uses
// the files.
Place PosixPlace(PosixCalls calls = {}) {
    auto temp = std::make_unique<TempFolder>();
    std::string folder = temp->Path();
    return {std::make_unique<PosixPlatform>(calls), std::move(folder), std::move(temp)};
}

Place MemoryPlace() {
    auto platform = std::make_unique<MemoryPlatform>();
    // The folder has to exist before a temporary can be made in it; a missing one gives ENOENT, as
    // a test below checks.
    platform->AddFolder("/out");
    return {std::move(platform), "/out", nullptr};
}

// Holds a function and not a Place, since a Place owns unique pointers and cannot be copied as
// test parameters are. It also gives each test a fresh, empty folder.
struct PlaceMaker {
    const char* name;
    std::function<Place()> make;
};

class PlatformTest : public testing::TestWithParam<PlaceMaker> {};

TEST_P(PlatformTest, ATemporaryFileAppearsOnlyWhenCommittedAndNeverReplacesWhenTold) {
    const Place place = GetParam().make();
    place.Make("song.mid", kOld);

    auto refused = place.platform->CreateTemporary(place.folder);
    ASSERT_TRUE(refused);
    ASSERT_TRUE(refused.value->Write(kNew));
    EXPECT_TRUE(place.Names() == std::vector<std::string>{"song.mid"}) << "the temporary file shows before its commit";
    // A refused commit must leave the old bytes alone. The temporary behind it stays open to the
    // end of the test, so the last list of names also shows that it never turns up in the folder.
    EXPECT_EQ(refused.value->Commit("song.mid", Replacing::Never), EEXIST);
    EXPECT_EQ(place.Read("song.mid"), kOld);

    auto discarded = place.platform->CreateTemporary(place.folder);
    ASSERT_TRUE(discarded);
    ASSERT_TRUE(discarded.value->Write(kNew));
    discarded.value->Discard();
    // Destroyed right after an explicit discard, so the two together must do no harm and leave no
    // name behind.
    discarded.value.reset();

    auto fresh = place.platform->CreateTemporary(place.folder);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh.value->Write(kNew));
    EXPECT_EQ(fresh.value->Commit("other.mid", Replacing::Never), 0);
    EXPECT_EQ(place.Read("other.mid"), kNew);

    place.Make("song.mid", kNew);
    EXPECT_EQ(place.Read("song.mid"), kNew);
    EXPECT_EQ(place.Names(), (std::vector<std::string>{"other.mid", "song.mid"}));
}

TEST_P(PlatformTest, TellsFilesApartByIdentityAndKind) {
    const Place place = GetParam().make();
    place.Make("a.mid", kOld);
    // The same bytes as the first file, so that identities which differ cannot have come from the
    // contents.
    place.Make("b.mid", kOld);
    const auto a = place.platform->Status(place.At("a.mid"), true);
    const auto b = place.platform->Status(place.At("b.mid"), true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.value.kind, FileKind::Regular);
    EXPECT_EQ(a.value.size, kOld.size());
    EXPECT_NE(a.value.identity, b.value.identity);
    auto opened = place.platform->OpenForReading(place.At("a.mid"), {});
    ASSERT_TRUE(opened);
    // An open file and a look at its path must agree on identity, or a caller could not tell that
    // both are the same file.
    EXPECT_EQ(opened.value->Info().value.identity, a.value.identity);

    EXPECT_EQ(place.platform->Status(place.folder, true).value.kind, FileKind::Folder);
    EXPECT_EQ(place.platform->Status(place.At("none"), true).error, ENOENT);
    EXPECT_EQ(place.platform->OpenForReading(place.At("none"), {}).error, ENOENT);
    EXPECT_EQ(place.platform->CreateTemporary(place.At("none")).error, ENOENT);
}

TEST_P(PlatformTest, AnOpenFolderMakesItsFoldersAndCommitsOnlyNamesInItself) {
    const Place place = GetParam().make();
    place.Make("a file", kOld);
    auto folder = place.platform->OpenFolderAt(place.folder);
    ASSERT_TRUE(folder);
    EXPECT_EQ(place.platform->OpenFolderAt(place.At("a file")).error, ENOTDIR);
    // Without leave to make it, a missing folder is an error. With leave, a name already held by a
    // file is still refused and not replaced.
    EXPECT_EQ(folder.value->Subfolder("sub", false).error, ENOENT);
    EXPECT_EQ(folder.value->Subfolder("a file", true).error, ENOTDIR);
    auto sub = folder.value->Subfolder("sub", true);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub.value->Path(), place.At("sub"));
    EXPECT_TRUE(folder.value->Subfolder("sub", true)) << "one already there is opened";

    auto escaping = sub.value->CreateTemporary();
    ASSERT_TRUE(escaping);
    ASSERT_TRUE(escaping.value->Write(kNew));
    // A commit takes a name and not a path: this one would land beside the subfolder. The list of
    // the outer folder further down confirms that nothing arrived there.
    EXPECT_EQ(escaping.value->Commit("../escaped.mid", Replacing::Allowed), EINVAL);
    auto temporary = sub.value->CreateTemporary();
    ASSERT_TRUE(temporary);
    ASSERT_TRUE(temporary.value->Write(kNew));
    EXPECT_EQ(temporary.value->Commit("song.mid", Replacing::Never), 0);
    EXPECT_EQ(place.Read("sub/song.mid"), kNew);
    EXPECT_EQ(sub.value->Status("song.mid").value.size, kNew.size());
    auto read = sub.value->OpenForReading("song.mid");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value->Info().value.identity, sub.value->Status("song.mid").value.identity);
    EXPECT_EQ(sub.value->OpenForReading("none").error, ENOENT);
    EXPECT_EQ(place.Names(), (std::vector<std::string>{"a file", "sub"}));
    EXPECT_EQ(place.platform->ListFolder(place.At("sub")).value, std::vector<std::string>{"song.mid"});
}

// Runs each of the shared tests once per platform. The names become part of the test names, where
// GoogleTest wants letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Platforms, PlatformTest,
                         testing::Values(PlaceMaker{"Posix", [] { return PosixPlace(); }},
                                         PlaceMaker{"Memory", MemoryPlace}),
                         [](const auto& param) { return std::string(param.param.name); });

// File systems that lack what the POSIX platform would rather use.
int NoUnnamedFiles(int folder, const char* name, int flags, mode_t mode) {
    // O_TMPFILE contains the bit of O_DIRECTORY, so all its bits are compared; testing for any of
    // them would also fail the plain opening of a folder.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}
// Fails whatever the flags are, so even a call without flags gets nowhere. EINVAL is the answer of
// a file system that does not know a flag.
int NoRenameFlags(int, const char*, int, const char*, unsigned) {
    errno = EINVAL;
    return -1;
}
// EPERM is what linkat reports on a file system without hard links.
int NoHardLinks(int, const char*, int, const char*, int) {
    errno = EPERM;
    return -1;
}

TEST(PosixPlatform, CommitsWithoutUnnamedFilesRenameFlagsOrHardLinks) {
    struct Case {
        const char* name;
        PosixCalls calls;
    };
    // The first has to use temporaries with names. The second can still make unnamed files but
    // cannot link one into the folder. The last has neither of these, nor renameat2.
    PosixCalls named, noLinks, bare;
    named.openat = NoUnnamedFiles;
    noLinks.linkat = NoHardLinks;
    bare.openat = NoUnnamedFiles;
    bare.renameat2 = NoRenameFlags;
    bare.linkat = NoHardLinks;
    for (const Case& c : {Case{"named temporaries", named}, Case{"unnamed, but no hard links", noLinks},
                          Case{"neither renameat2 flags nor hard links", bare}}) {
        SCOPED_TRACE(c.name);
        const Place place = PosixPlace(c.calls);
        place.Make("song.mid", kOld);
        // Never comes first, while song.mid still holds kOld. The other way round the file would
        // already be kNew and the refusal could not be told from a replacement.
        for (const Replacing replacing : {Replacing::Never, Replacing::Allowed}) {
            auto temporary = place.platform->CreateTemporary(place.folder);
            ASSERT_TRUE(temporary);
            ASSERT_TRUE(temporary.value->Write(kNew));
            const int committed = temporary.value->Commit("song.mid", replacing);
            EXPECT_EQ(committed, replacing == Replacing::Never ? EEXIST : 0);
            EXPECT_EQ(place.Read("song.mid"), replacing == Replacing::Never ? kOld : kNew);
        }
        // The name is free here, so a commit that may not replace has to succeed even where the
        // calls that guarantee it are gone.
        auto fresh = place.platform->CreateTemporary(place.folder);
        ASSERT_TRUE(fresh);
        ASSERT_TRUE(fresh.value->Write(kNew));
        EXPECT_EQ(fresh.value->Commit("new.mid", Replacing::Never), 0);
        EXPECT_EQ(place.Read("new.mid"), kNew);
        EXPECT_EQ(place.Names(), (std::vector<std::string>{"new.mid", "song.mid"}));
    }
}

TEST(PosixPlatform, AnOpenFolderFollowsNoLinkThatIsANameInIt) {
    const Place place = PosixPlace();
    place.Make("song.mid", kOld);
    ASSERT_EQ(::mkdir(place.At("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(place.At("elsewhere").c_str(), place.At("to a folder").c_str()), 0);
    ASSERT_EQ(::symlink(place.At("song.mid").c_str(), place.At("to a file").c_str()), 0);
    auto folder = place.platform->OpenFolderAt(place.folder);
    ASSERT_TRUE(folder);
    // Leave to make the folder must not change the answer: a link to a real folder does not pass
    // for a folder that is already there.
    for (const bool make : {false, true}) EXPECT_EQ(folder.value->Subfolder("to a folder", make).error, ELOOP);
    EXPECT_EQ(folder.value->OpenForReading("to a file").error, ELOOP);
    EXPECT_EQ(folder.value->Status("to a file").value.kind, FileKind::Link);
    EXPECT_TRUE(place.platform->OpenFolderAt(place.At("to a folder"))) << "a path the user gave may be a link";
    EXPECT_TRUE(place.platform->ListFolder(place.At("elsewhere")).value.empty());
}

// A folder that may be written into but not read, as mode 0300 makes one for
// anyone but root: opened as a folder only to find names in.
int FolderUnreadable(const char* path, int flags, mode_t mode) {
    // An open with O_PATH needs no read permission on the folder, and one with O_TMPFILE asks to
    // create a file, so both go through. O_TMPFILE needs its own test because it includes
    // O_DIRECTORY.
    if ((flags & O_DIRECTORY) && !(flags & O_PATH) && (flags & O_TMPFILE) != O_TMPFILE) {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags, mode);
}
// The same rule for names opened relative to a folder's descriptor. Both functions are installed
// together, so neither way of opening a folder gets round it.
int FolderUnreadableIn(int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_DIRECTORY) && !(flags & O_PATH) && (flags & O_TMPFILE) != O_TMPFILE) {
        errno = EACCES;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

TEST(PosixPlatform, AFolderThatMayNotBeReadStillTakesFilesThroughItsHandle) {
    PosixCalls calls;
    calls.open = FolderUnreadable;
    calls.openat = FolderUnreadableIn;
    const Place place = PosixPlace(calls);
    auto folder = place.platform->OpenFolderAt(place.folder);
    ASSERT_TRUE(folder);
    auto sub = folder.value->Subfolder("sub", true);
    ASSERT_TRUE(sub);
    auto temporary = sub.value->CreateTemporary();
    ASSERT_TRUE(temporary);
    ASSERT_TRUE(temporary.value->Write(kNew));
    EXPECT_EQ(temporary.value->Commit("song.mid", Replacing::Never), 0);
    EXPECT_EQ(place.Read("sub/song.mid"), kNew);
    EXPECT_EQ(sub.value->Sync(), 0);
    EXPECT_EQ(sub.value->SyncFileSystem(), ENOSYS) << "each file then flushes its own";
}

// A process id that no process has: a child's, once it is reaped.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    // Leaves with _exit so that the child runs none of the exit handlers and flushes none of the
    // buffered output it inherited from the test program.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(PosixPlatform, AKilledRunLeavesNoTemporaryFileOrOneTheNextRunRemoves) {
    {
        const Place place = PosixPlace();
        const pid_t child = ::fork();
        // The child kills itself with SIGKILL, which cannot be caught, so no destructor gets a
        // chance to tidy up. What is gone afterwards was removed without any help from the
        // program.
        if (child == 0) {
            PosixPlatform platform;
            auto temporary = platform.CreateTemporary(place.folder);
            if (temporary) (void)temporary.value->Write(kNew);
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_TRUE(place.Names().empty()) << "where the file system makes unnamed files";
    }
    PosixCalls named;
    // Without unnamed files the temporaries have names in the folder, which is the case where a
    // killed run can leave one behind.
    named.openat = NoUnnamedFiles;
    const Place place = PosixPlace(named);
    // The part between the dashes is a process id. Making the next temporary removes the file of
    // the dead process, but keeps that of the running parent, which may still be writing it, and
    // the one with x, which is no process id.
    const std::string dead = fmt::format(".tembrix-{}-0.part", DeadProcess());
    const std::string alive = fmt::format(".tembrix-{}-0.part", ::getppid());
    for (const std::string& name : {dead, alive, std::string(".tembrix-x-0.part")}) WriteFile(place.At(name), kOld);
    auto temporary = place.platform->CreateTemporary(place.folder);
    ASSERT_TRUE(temporary);
    // Discarded before the folder is listed, since this temporary has a name too and would show
    // among the others.
    temporary.value->Discard();
    EXPECT_EQ(place.Names(), (std::vector<std::string>{alive, ".tembrix-x-0.part"}));
}

} // namespace
} // namespace tembrix
