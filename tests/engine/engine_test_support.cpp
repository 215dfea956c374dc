/*
 * Helpers shared by the engine tests: they turn readable hex text into bytes and back, shorten
 * damage lists to strings, and run a song through a conversion in memory. Their checks report
 * failures without ending the test, so a value comes back in either case and the caller goes on.
 */
#include "tests/engine/engine_test_support.h"

#include <cstdio>

#include "engine/byte_sink.h"
#include "engine/convert.h"

namespace tembrix::test {

Bytes Hex(std::string_view text) {
    Bytes bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '\'') {
            // The closing quote is required: it marks both where copying stops and where parsing
            // resumes. "00 'AB' 2F" gives 00 41 42 2F.
            const std::size_t end = text.find('\'', i + 1);
            for (std::size_t k = i + 1; k < end; ++k) bytes.push_back(static_cast<std::uint8_t>(text[k]));
            i = end + 1;
        } else {
            // Takes two digits at a time, so spaces between bytes are optional; text that is not
            // hex makes stoul throw.
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
            i += 2;
        }
    }
    return bytes;
}

std::string ToHex(const Bytes& bytes) {
    std::string text;
    // Exactly two digits, a space and the terminating zero.
    char part[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

Bytes WithoutEndOfTrack(const Bytes& body) {
    const Bytes end = Hex("00 FF 2F 00");
    // The size is tested first, because end() - 4 would lie before the start of a shorter body.
    if (body.size() < end.size() || !std::equal(end.begin(), end.end(), body.end() - 4)) {
        ADD_FAILURE() << "track does not end with End of Track: " << ToHex(body);
        return body;
    }
    return Bytes(body.begin(), body.end() - 4);
}

SongSpec LongFirstTrack(SongRecord record, std::size_t count, std::vector<SongRecord> tail) {
    SongSpec song;
    song.tracks[0].assign(count, record);
    song.tracks[0].insert(song.tracks[0].end(), tail.begin(), tail.end());
    for (int t = 1; t < 8; ++t) song.trackPlacements[t].offset = kFirstListOffset;
    return song;
}

std::string Brief(const DamageList& damage) {
    std::string text;
    for (const Damage& d : damage) {
        if (!text.empty()) text += "; ";
        switch (d.kind) {
        case DamageKind::HeaderEndsEarly: text += "header @" + std::to_string(d.offset); break;
        case DamageKind::MeasureListEndsEarly: text += "measures @" + std::to_string(d.offset); break;
        case DamageKind::TrackEndsEarly:
            text += "track " + std::to_string(d.track) + " @" + std::to_string(d.offset);
            break;
        case DamageKind::EventsLeftOut:
            text += "track " + std::to_string(d.track) + " left out " + std::to_string(d.count);
            break;
        default: text += "kind " + std::to_string(static_cast<int>(d.kind));
        }
    }
    return text;
}

Bytes ConvertInMemory(const SongSpec& song, ProgressObserver& progress, StopToken stop) {
    const Bytes songBytes = BuildSongFile(song);
    MemoryByteSource source(songBytes);
    MemoryByteSink sink;
    const ConvertResult result = ConvertSong(progress, stop, source, songBytes.size(), sink);
    // The message is evaluated only on failure, so error() is not asked for when the result holds
    // a value.
    EXPECT_TRUE(result) << "error " << static_cast<int>(result.error().kind);
    return sink.Bytes();
}

} // namespace tembrix::test
