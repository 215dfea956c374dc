#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

class ProgressObserver;

// One file of a converted disk: the song's slot and the file's name in the folder.
struct ConvertedFile {
    int slot = 0;
    std::string name;
};

// Converts every song that the directory file of the disk at `diskPath` lists
// into `folder` through the disk batch, as `convert --all` and Convert All
// do: new files, flushed together. Throws on any failure or damage.
std::vector<ConvertedFile> ConvertDiskIntoFolder(const std::string& diskPath, const std::string& folder,
                                                 ProgressObserver& progress);

// Converts the same songs into memory alone, and returns their files in
// the disk's order: what a pump adds shows there without the file system's
// scatter.
std::vector<std::vector<std::uint8_t>> ConvertDiskInMemory(const std::string& diskPath, ProgressObserver& progress);

// A full disk image, the folder its songs go to and what they convert to.
struct WholeDiskFixture {
    std::string imagePath;
    std::uint64_t imageSize = 0;
    std::string outputFolder;
    std::vector<ConvertedFile> files;
    std::vector<std::vector<std::uint8_t>> midiFiles; // in the order of `files`
};

// Made on first use and kept for the run.
const WholeDiskFixture& WholeDisk();

// Every MIDI file in the output folder holds the bytes of the first conversion.
bool WholeDiskOutputIntact(const WholeDiskFixture& fixture);

} // namespace tembrix
