/*
 * Writes fixture tracks as a Teledisk image: a header with its CRC, an optional comment block,
 * then each track's header followed by its sectors. Each sector's bytes pass through DataBlock,
 * which picks a pattern, run-length or raw form. The body is collected apart from the header
 * because only the body is packed in the advanced form. CRCs are taken over the plain bytes,
 * before any packing.
 */
#include "tests/support/td0_writer.h"

#include <algorithm>

#include "tests/support/lzhuf_encoder.h"

namespace tembrix {

namespace {

void PutLe16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Literal blocks (0, count, bytes) and repeated pairs (1, count, pair).
std::vector<std::uint8_t> RunLengthBlocks(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> literal;
    // The count is one byte, so 600 literal bytes go out as blocks of 255, 255 and 90. With
    // nothing collected it writes nothing.
    const auto flush = [&] {
        for (std::size_t at = 0; at < literal.size(); at += 255) {
            const std::size_t count = std::min<std::size_t>(255, literal.size() - at);
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(count));
            out.insert(out.end(), literal.begin() + static_cast<std::ptrdiff_t>(at),
                       literal.begin() + static_cast<std::ptrdiff_t>(at + count));
        }
        literal.clear();
    };
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t times = 1;
        // Counts how often the pair at `i` follows itself, stopping at 255 because the count is
        // stored in one byte.
        while (i + 2 * times + 1 < bytes.size() && times < 255 && bytes[i + 2 * times] == bytes[i] &&
               bytes[i + 2 * times + 1] == bytes[i + 1])
            ++times;
        // A repeat block costs four bytes, so two pairs would save nothing, while three turn six
        // bytes into four.
        if (i + 1 < bytes.size() && times >= 3) {
            flush();
            out.insert(out.end(), {1, static_cast<std::uint8_t>(times), bytes[i], bytes[i + 1]});
            i += 2 * times;
        } else {
            literal.push_back(bytes[i++]);
        }
    }
    flush();
    return out;
}

std::vector<std::uint8_t> DataBlock(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> body;
    bool pairs = bytes.size() % 2 == 0;
    // Even and odd places are compared with the first two bytes, so a sector of one repeated byte
    // counts as a pair too. 512 such bytes become a body of five: the form, the count 256 in two
    // bytes, and the pair.
    for (std::size_t i = 2; pairs && i < bytes.size(); ++i) pairs = bytes[i] == bytes[i % 2];
    if (pairs) {
        body = {1};
        PutLe16(body, bytes.size() / 2);
        body.insert(body.end(), {bytes[0], bytes[1]});
    } else if (std::vector<std::uint8_t> runs = RunLengthBlocks(bytes); runs.size() < bytes.size()) {
        body = {2};
        body.insert(body.end(), runs.begin(), runs.end());
    } else {
        body = {0};
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t> block;
    // The length counts the form byte as well: 512 raw bytes are announced as 513.
    PutLe16(block, body.size());
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

} // namespace

std::uint16_t TelediskCrc(const std::vector<std::uint8_t>& bytes) {
    return PlainCrc16(bytes, 0xA097, 0);
}

std::vector<std::uint8_t> WriteTd0(const std::vector<FixtureTrack>& tracks, const Td0WriteOptions& options) {
    std::vector<std::uint8_t> header = {static_cast<std::uint8_t>(options.advanced ? 't' : 'T'),
                                        static_cast<std::uint8_t>(options.advanced ? 'd' : 'D'),
                                        0,    // volume sequence
                                        0x2A, // check sequence
                                        21,   // version 2.1
                                        0,    // 250 kbit/s
                                        4,    // 3.5" drive
                                        static_cast<std::uint8_t>(options.comment.empty() ? 0 : 0x80),
                                        0, // every sector, allocated or not
                                        2};
    // Taken over the ten bytes so far, which makes the header twelve bytes long.
    PutLe16(header, TelediskCrc(header));

    std::vector<std::uint8_t> body;
    if (!options.comment.empty()) {
        std::vector<std::uint8_t> block;
        PutLe16(block, options.comment.size());
        block.insert(block.end(), {89, 3, 1, 12, 0, 0}); // 1 April 1989, 12:00:00
        block.insert(block.end(), options.comment.begin(), options.comment.end());
        // The CRC stands before the block but covers its length, date and text, so the block has
        // to be built first.
        PutLe16(body, TelediskCrc(block));
        body.insert(body.end(), block.begin(), block.end());
    }
    for (const FixtureTrack& track : tracks) {
        std::vector<const FixtureSector*> listed;
        for (const FixtureSector& sector : track.sectors)
            if (sector.harm != SectorHarm::Removed) listed.push_back(&sector);
        const std::vector<std::uint8_t> trackHeader = {static_cast<std::uint8_t>(listed.size()), track.cylinder,
                                                       track.head};
        body.insert(body.end(), trackHeader.begin(), trackHeader.end());
        // Track headers and sectors keep only the low byte of the CRC.
        body.push_back(static_cast<std::uint8_t>(TelediskCrc(trackHeader) & 0xFF));
        for (const FixtureSector* sector : listed) {
            std::vector<std::uint8_t> bytes = sector->bytes;
            // Only this copy is changed. The CRC below is taken from the fixture's own bytes, so a
            // reader finds that the two disagree.
            if (sector->harm == SectorHarm::FlipDataBit) bytes.at(bytes.size() / 2) ^= 0x08;
            body.insert(body.end(),
                        {track.idCylinder.value_or(track.cylinder), track.idHead.value_or(track.head), sector->number,
                         sector->sizeCode, static_cast<std::uint8_t>(sector->harm == SectorHarm::DataError ? 0x02 : 0),
                         static_cast<std::uint8_t>(TelediskCrc(sector->bytes) & 0xFF)});
            const std::vector<std::uint8_t> block = DataBlock(bytes);
            body.insert(body.end(), block.begin(), block.end());
        }
    }
    // Stands where the next track's sector count would be and ends the list of tracks.
    body.push_back(0xFF);
    if (options.advanced) body = PackLzhuf(body);
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

} // namespace tembrix
