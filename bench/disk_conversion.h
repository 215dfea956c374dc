#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

class ProgressObserver;

// "tnb0000a.mid" for slot 10: the song's own name, as a MIDI file.
std::string MidiFileName(int slotIndex);

// Converts every song that the directory file of the disk at `diskPath` lists
// into `folder`, one MIDI file per slot, as the desktop program converts one.
// Returns the slots converted; throws on any failure or damage.
std::vector<int> ConvertDiskIntoFolder(const std::string& diskPath, const std::string& folder,
                                       ProgressObserver& progress);

// A full disk image, the folder its songs go to and what they convert to.
struct WholeDiskFixture {
    std::string imagePath;
    std::uint64_t imageSize = 0;
    std::string outputFolder;
    std::vector<int> songSlots;
    std::vector<std::vector<std::uint8_t>> midiFiles; // in the order of `songSlots`
};

// Made on first use and kept for the run.
const WholeDiskFixture& WholeDisk();

// Every MIDI file in the output folder holds the bytes of the first conversion.
bool WholeDiskOutputIntact(const WholeDiskFixture& fixture);

} // namespace tembrix
