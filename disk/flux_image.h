#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// The flux of one track side as an imager caught it: for each revolution,
// the times between transitions in sample ticks.
struct FluxTrack {
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    double tickNs = 25;
    std::vector<std::vector<std::uint32_t>> revolutions;
};

// The tracks of a flux image, read one at a time: a disk's flux is far
// larger than its sectors.
class FluxTracks {
public:
    virtual ~FluxTracks() = default;
    virtual std::size_t Count() const = 0;
    // How many cylinders the tracks are on, read or not.
    virtual unsigned Cylinders() const = 0;
    // Track `index`; nullopt when the file cannot give it (cut short), so
    // that its sectors are missing.
    virtual std::optional<FluxTrack> Read(std::size_t index) = 0;
    // The form's name, for people: "SCP".
    virtual std::string Name() const = 0;
};

// The sectors the MFM flux of `tracks` holds, each from a revolution whose
// CRC is sound, or merged from several; tracks left short after the first
// pass are decoded again with a steadier loop. The form reads as "SCP, 2
// revolutions". DiskUnreadable, without a path, when no sector is found.
Expected<std::unique_ptr<ImageReader>> DecodeFluxImage(FluxTracks& tracks);

} // namespace tembrix
