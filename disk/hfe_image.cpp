#include "disk/hfe_image.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "disk/mfm_track.h"
#include "disk/sector_image.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::size_t kSideBytesPerBlock = kHfeBlockBytes / 2;

// Version 3 opcodes, as they read once the byte's bits are reversed: no
// valid MFM byte has four cells set in a row.
constexpr std::uint8_t kOpNop = 0xF0;
constexpr std::uint8_t kOpIndex = 0xF1;
constexpr std::uint8_t kOpBitRate = 0xF2;
constexpr std::uint8_t kOpSkipBits = 0xF3;
constexpr std::uint8_t kOpRandom = 0xF4;

std::uint8_t Reversed(std::uint8_t byte) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) out = static_cast<std::uint8_t>(out << 1 | ((byte >> bit) & 1));
    return out;
}

// The cells of one side: every stored byte is sent least significant bit first.
PackedCells SideCells(std::span<const std::uint8_t> bytes, bool withOpcodes) {
    PackedCells cells;
    cells.bytes.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t byte = Reversed(bytes[i]);
        if (!withOpcodes || byte < kOpNop || byte > kOpRandom) {
            cells.Append(byte);
            continue;
        }
        switch (byte) {
        case kOpBitRate:
            ++i; // the new cell period: cells are decoded by count, not by time
            break;
        case kOpSkipBits:
            // Only the last 8 - n cells of the byte after the count are there.
            if (i + 2 < bytes.size()) {
                const unsigned skipped = std::min<unsigned>(Reversed(bytes[i + 1]), 8);
                if (skipped < 8)
                    cells.Append(static_cast<std::uint8_t>(Reversed(bytes[i + 2]) << skipped), 8 - skipped);
            }
            i += 2;
            break;
        case kOpRandom:
            cells.Append(0); // weak cells: whatever they read as, their sector's CRC fails
            break;
        case kOpNop:
        case kOpIndex: break;
        }
    }
    return cells;
}

// Side `side`'s bytes of a track whose blocks, as far as the file holds
// them, are `track`: each block gives each side 256 bytes in turn.
std::vector<std::uint8_t> SideBytes(std::span<const std::uint8_t> track, std::size_t sideLength, unsigned side) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(sideLength);
    for (std::size_t k = 0; k < sideLength; ++k) {
        const std::size_t at =
            k / kSideBytesPerBlock * kHfeBlockBytes + side * kSideBytesPerBlock + k % kSideBytesPerBlock;
        if (at >= track.size()) break;
        bytes.push_back(track[at]);
    }
    return bytes;
}

} // namespace

Expected<std::unique_ptr<ImageReader>> OpenHfeImage(ImageReader& file) {
    std::vector<std::uint8_t> header(kHfeBlockBytes);
    if (!file.ReadAt(0, header))
        return UnsoundImage(fmt::format("it is {} bytes, too short for an HFE header", file.Size()));
    const std::string_view signature(reinterpret_cast<const char*>(header.data()), 8);
    const bool v3 = signature == kHfeV3Signature;
    if (!v3 && signature != kHfeV1Signature) return UnsoundImage("it has no HFE signature");
    const std::uint8_t revision = header[8];
    if (!v3 && revision > 1) return UnsoundImage(fmt::format("it is HFE revision {}, not 0 or 1", revision));
    const unsigned cylinders = header[9];
    const unsigned sides = header[10];
    if (cylinders == 0) return UnsoundImage("its HFE header gives 0 tracks");
    if (sides != 1 && sides != 2) return UnsoundImage(fmt::format("its HFE header gives {} sides, not 1 or 2", sides));
    const std::uint64_t listOffset = std::uint64_t{*ReadLe16(header, 18)} * kHfeBlockBytes;
    if (listOffset == 0) return UnsoundImage("its HFE track list would lie over its header");
    std::vector<std::uint8_t> list(cylinders * 4u);
    if (!file.ReadAt(listOffset, list))
        return UnsoundImage(fmt::format("its HFE track list ({} bytes at byte {}) runs past its end at byte {}",
                                        list.size(), listOffset, file.Size()));

    const std::string form = v3 ? "HFE v3" : "HFE v1";
    SectorCollector collector;
    std::vector<std::uint8_t> track;
    for (unsigned cylinder = 0; cylinder < cylinders; ++cylinder) {
        const std::uint64_t offset = std::uint64_t{*ReadLe16(list, cylinder * 4u)} * kHfeBlockBytes;
        const std::size_t length = *ReadLe16(list, cylinder * 4u + 2);
        if (offset >= file.Size()) continue; // cut off: its sectors are missing
        const std::size_t blocks = (length + kHfeBlockBytes - 1) / kHfeBlockBytes;
        track.resize(static_cast<std::size_t>(std::min<std::uint64_t>(blocks * kHfeBlockBytes, file.Size() - offset)));
        if (!file.ReadAt(offset, track)) continue;
        for (unsigned side = 0; side < sides; ++side) {
            const PackedCells cells = SideCells(SideBytes(track, length / 2, side), v3);
            for (MfmSector& found : DecodeMfmTrack(cells)) {
                FoundSector sector{static_cast<std::uint8_t>(cylinder),
                                   static_cast<std::uint8_t>(side),
                                   found.number,
                                   found.sizeCode,
                                   found.crcOk ? SectorFault::None : SectorFault::BadCrc,
                                   std::move(found.bytes)};
                // Filed by its place, as the image stores it; an ID that disagrees is said.
                if (sector.fault == SectorFault::None && (found.cylinder != cylinder || found.head != side))
                    sector.fault = SectorFault::Misplaced;
                if (!collector.Add(std::move(sector))) return UnsoundImage(TooManySectorBytes());
            }
        }
    }
    return SectorImage::Build(std::move(collector), cylinders, form);
}

} // namespace tembrix
