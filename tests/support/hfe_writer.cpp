/*
 * Turns fixture tracks into an HFE disk image. WriteHfe sizes the disk from the tracks, has each
 * side encoded as MFM cells and passes them to SideStream, which packs them into bytes and adds
 * the version 3 opcodes. It then writes a header block, the track list and the track blocks, where
 * the two sides alternate every 256 bytes. Bytes keep their first cell highest until the last
 * store reverses them.
 */
#include "tests/support/hfe_writer.h"

#include <algorithm>
#include <cstring>

namespace tembrix {

namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kHalf = 256;

// Mirrors the bits, so that bit 0 becomes bit 7: 0xF0 gives 0x0F.
std::uint8_t Reversed(std::uint8_t byte) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (1 << bit)) out = static_cast<std::uint8_t>(out | (0x80 >> bit));
    return out;
}

// `count` cells from `at` as the high bits of a byte, first cell highest.
std::uint8_t Pack(const std::vector<std::uint8_t>& cells, std::size_t at, std::size_t count) {
    std::uint8_t byte = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (at + i < cells.size() && cells[at + i]) byte = static_cast<std::uint8_t>(byte | (0x80 >> i));
    return byte;
}

// One side's bytes, in the order cells are sent: reversed only when stored.
std::vector<std::uint8_t> SideStream(const std::vector<std::uint8_t>& cells, const HfeWriteOptions& options) {
    std::vector<std::uint8_t> stream;
    if (options.v3) stream.insert(stream.end(), {0xF1, 0xF2, 72, 0xF0});
    std::size_t nextSkip = 0;
    // An offset of 0 counts as done from the start, so no weak byte is written.
    bool weakDone = options.weakAt == 0;
    for (std::size_t at = 0; at < cells.size();) {
        // `at` counts cells and moves in steps, so it may jump over the wanted offset: with 20 the
        // opcode lands at 24. Only the next offset is looked at, hence their rising order.
        if (options.v3 && nextSkip < options.skipBitsAt.size() && at >= options.skipBitsAt[nextSkip]) {
            ++nextSkip;
            constexpr std::size_t kSkipped = 3;
            // Three bytes that carry five cells: the opcode, its count, and a byte whose top three
            // bits are filler and whose low five are the next cells. So `at` moves by 5, and later
            // bytes start off the former eight-cell grid.
            stream.insert(stream.end(), {0xF3, static_cast<std::uint8_t>(kSkipped),
                                         static_cast<std::uint8_t>(0xE0 | Pack(cells, at, 8 - kSkipped) >> kSkipped)});
            at += 8 - kSkipped;
        } else if (options.v3 && !weakDone && at >= options.weakAt) {
            weakDone = true;
            // The opcode stands in for eight cells, whose values are dropped.
            stream.push_back(0xF4);
            at += 8;
        } else {
            stream.push_back(Pack(cells, at, 8));
            at += 8;
        }
    }
    return stream;
}

// Overwrites bytes in place without a bounds check, so `out` must already reach past `at + 1`.
void PutLe16(std::vector<std::uint8_t>& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

std::vector<std::uint8_t> WriteHfe(const std::vector<FixtureTrack>& tracks, const HfeWriteOptions& options,
                                   const MfmTrackLayout& layout) {
    unsigned cylinders = 0;
    unsigned sides = 1;
    for (const FixtureTrack& track : tracks) {
        cylinders = std::max(cylinders, track.cylinder + 1u);
        sides = std::max(sides, track.head + 1u);
    }
    // streams[cylinder][side]; a side no fixture track fills holds gap cells.
    const FixtureTrack blank;
    std::vector<std::vector<std::vector<std::uint8_t>>> streams(cylinders,
                                                                std::vector<std::vector<std::uint8_t>>(sides));
    for (unsigned c = 0; c < cylinders; ++c)
        for (unsigned s = 0; s < sides; ++s) {
            // When two tracks name the same cylinder and head, the first one is used.
            const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const FixtureTrack& track) {
                return track.cylinder == c && track.head == s;
            });
            streams[c][s] = SideStream(EncodeMfmTrack(found != tracks.end() ? *found : blank, layout), options);
        }

    std::vector<std::uint8_t> file(kBlock, 0xFF);
    std::memcpy(file.data(), options.v3 ? "HXCHFEV3" : "HXCPICFE", 8);
    file[8] = 0;
    file[9] = static_cast<std::uint8_t>(cylinders);
    file[10] = static_cast<std::uint8_t>(sides);
    file[11] = options.encoding;
    PutLe16(file, 12, options.bitRate);
    PutLe16(file, 14, 0);
    file[16] = options.interfaceMode;
    file[17] = 0;
    PutLe16(file, 18, 1);

    // The list takes four bytes per cylinder: 80 cylinders fill 320 bytes of one block, while 129
    // need a second.
    const std::size_t listBlocks = (cylinders * 4 + kBlock - 1) / kBlock;
    file.resize(kBlock * (1 + listBlocks), 0xFF);
    std::size_t block = 1 + listBlocks;
    for (unsigned c = 0; c < cylinders; ++c) {
        std::size_t sideBytes = 0;
        for (const auto& stream : streams[c]) sideBytes = std::max(sideBytes, stream.size());
        // A block holds 256 bytes of each side, so one side's length sets the count: 100,000 cells
        // are 12,500 bytes in version 1, which take 49 blocks.
        const std::size_t blocks = (sideBytes + kHalf - 1) / kHalf;
        PutLe16(file, kBlock + c * 4, block);
        // The list states the bytes of both sides together, 25,000 in that example, without the
        // padding of the last block.
        PutLe16(file, kBlock + c * 4 + 2, sideBytes * 2);
        // Must come before the indexed writes below, which do not grow the file. It also fills
        // what the last block has left over.
        file.resize(kBlock * (block + blocks), Reversed(options.v3 ? 0xF0 : 0x00));
        // Both halves are written even for a one-sided disk, whose second half gets padding alone.
        for (unsigned s = 0; s < 2; ++s)
            for (std::size_t k = 0; k < sideBytes; ++k) {
                // A side shorter than the other is padded with no-ops (v3) or empty cells.
                const std::uint8_t byte =
                    s < sides && k < streams[c][s].size() ? streams[c][s][k] : (options.v3 ? 0xF0 : 0x00);
                // Byte 300 of side 1 goes to the track's second block, at 256 + 44.
                file[kBlock * block + k / kHalf * kBlock + s * kHalf + k % kHalf] = Reversed(byte);
            }
        block += blocks;
    }
    return file;
}

} // namespace tembrix
