#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/destination_file.h"
#include "engine/expected.h"
#include "engine/platform_interface.h"

namespace tembrix {

// Files of one run, written and held back to be put in place together:
// their bytes reach the disk in one wait for all of them rather than one a
// file, then each is renamed, then each folder is synced once.
class CommitBatch {
public:
    // Held files keep a descriptor open each: past this many, commit. A
    // disk's directory has room for 120 songs, so a disk is one wait.
    static constexpr std::size_t kMostHeld = 120;

    CommitBatch() = default;
    CommitBatch(const CommitBatch&) = delete;
    CommitBatch& operator=(const CommitBatch&) = delete;
    ~CommitBatch() = default; // what was never committed is discarded

    // Holds `destination`, its bytes written: `bytes`, so that a file that
    // appears under its name meanwhile with these very bytes (another run
    // of the same conversion) counts as this one's.
    void Add(DestinationFile destination, std::vector<std::uint8_t> bytes);
    bool Full() const { return held_.size() >= kMostHeld; }
    bool Empty() const { return held_.empty(); }

    struct Placed {
        std::string path;
        Expected<void> result;
        bool unchanged = false; // the same bytes were there by the time of the rename
    };
    // Puts every held file in place, in the order added, and empties the batch.
    std::vector<Placed> Commit();

private:
    struct Held {
        DestinationFile destination;
        std::vector<std::uint8_t> bytes;
    };

    std::vector<Held> held_;
};

} // namespace tembrix
