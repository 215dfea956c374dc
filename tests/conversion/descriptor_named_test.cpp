/*
 * Checks that a path is traced to the file descriptor it stands for, through symbolic links where
 * needed, and that an ordinary file, another device or a missing path gives -1.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>

#include "conversion/posix_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unique_fd.h"

namespace tembrix {
namespace {

TEST(PosixPlatform, FindsTheDescriptorBehindAPathsLinksWhateverItIsOpenOn) {
    TempFolder folder;
    const std::string file = folder.Write("song.sng", {1});
    UniqueFd open(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(open.Valid());
    const std::string number = std::to_string(open.Get());
    std::filesystem::create_symlink("/dev/stdout", folder.PathOf("out"));
    std::filesystem::create_symlink("/dev/fd/" + number, folder.PathOf("song link"));
    // The file's own path expects -1 although `open` holds that very file: only a path that names
    // the descriptor counts. The fdinfo entry carries the same number but only describes the
    // descriptor, so it gives -1 too.
    const struct {
        std::string path;
        int descriptor;
    } cases[] = {
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/fd/" + number, open.Get()},
        {"/proc/self/fd/" + number, open.Get()},
        {folder.PathOf("out"), 1},
        {folder.PathOf("song link"), open.Get()},
        {file, -1},
        {"/dev/null", -1},
        {folder.PathOf("missing"), -1},
        {"/proc/self/fdinfo/" + number, -1},
    };
    PosixPlatform platform;
    for (const auto& c : cases) EXPECT_EQ(platform.DescriptorNamed(c.path), c.descriptor) << c.path;
}

} // namespace
} // namespace tembrix
