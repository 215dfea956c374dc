#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tembrix {

// A file by what it is, not by its name.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

// The identity of what `path` names, following links; nothing when absent.
std::vector<FileIdentity> IdentityOf(const std::string& path);

enum class OutputPolicy {
    Replace,        // a path the user typed: created, or an existing file truncated
    CreateNew,      // a name chosen by us: never touch what is already there
    ReplaceNoLinks, // the same with --force: an existing file is truncated, a link itself removed, never followed
};

struct OpenedOutput {
    int fd = -1;       // open for writing, empty; the caller owns it
    int error = 0;     // errno when fd is -1 (EEXIST: there already, and kept)
    bool isInput = false;     // refused: it is one of the files being read
    bool notRegular = false;  // refused: a folder, a device or a pipe sits at a name of ours
};

// Opens `name` in the folder `folderFd` (AT_FDCWD for the working folder)
// for a new MIDI file. Nothing is truncated until the file is known not to
// be one of `inputs`.
OpenedOutput OpenOutput(int folderFd, const std::string& name, OutputPolicy policy,
                        const std::vector<FileIdentity>& inputs);

} // namespace tembrix
