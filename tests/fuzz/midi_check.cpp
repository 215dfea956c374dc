/*
 * Judges converter output in two independent ways. One walks the chunks by hand against a fixed
 * header and counts the closed tracks, which serves both the whole-file and the cut-file check;
 * the other plays the file through the MIDI reader with a visitor that watches data bytes. A
 * separate helper turns a false result into an abort.
 */
#include "tests/fuzz/midi_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "conversion/midi_file_reader.h"

namespace tembrix {

namespace {

std::uint32_t Be32(std::span<const std::uint8_t> bytes) {
    // Each of the top three bytes is widened before its shift, so a first byte of 0x80 or more
    // does not run into the sign bit of int. The span must hold at least four bytes.
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

bool HasType(std::span<const std::uint8_t> bytes, const char (&type)[5]) {
    return std::equal(bytes.begin(), bytes.begin() + 4, type);
}

class DataByteCheck final : public MidiFileVisitor {
public:
    void Header(int, int, int) override {}
    void ChannelEvent(int, std::int64_t, std::uint8_t, std::uint8_t data1, std::uint8_t data2) override {
        inRange = inRange && data1 < 0x80 && data2 < 0x80;
    }
    void MetaEvent(int, std::int64_t, std::uint8_t, std::span<const std::uint8_t>) override {}
    void TrackEnd(int, std::int64_t) override {}

    bool inRange = true;
};

} // namespace

bool IsReadableMidiFile(std::span<const std::uint8_t> file) {
    DataByteCheck check;
    return ReadMidiFile(file, check).empty() && check.inRange;
}

namespace {

// How many closed track chunks follow a header that declares `declared`
// (format 0 for one track, else 1), when nothing else follows; -1 otherwise.
int ClosedTracks(std::span<const std::uint8_t> file, int declared) {
    const std::array<std::uint8_t, 14> header = {'M', 'T',
                                                 'h', 'd',
                                                 0,   0,
                                                 0,   6,
                                                 0,   static_cast<std::uint8_t>(declared == 1 ? 0 : 1),
                                                 0,   static_cast<std::uint8_t>(declared),
                                                 0,   0x60};
    if (file.size() < header.size() || !std::equal(header.begin(), header.end(), file.begin())) return -1;
    std::size_t at = header.size();
    int tracks = 0;
    for (; tracks < declared && at < file.size(); ++tracks) {
        if (file.size() - at < 8 || !HasType(file.subspan(at), "MTrk")) return -1;
        const std::uint64_t length = Be32(file.subspan(at + 4));
        at += 8;
        // The shortest closed track is four bytes: a one-byte delta time, then FF 2F 00. Comparing
        // with the bytes left, rather than adding to `at`, keeps a huge length from wrapping.
        if (length < 4 || length > file.size() - at) return -1;
        const auto body = file.subspan(at, static_cast<std::size_t>(length));
        if (body[body.size() - 3] != 0xFF || body[body.size() - 2] != 0x2F || body[body.size() - 1] != 0x00) return -1;
        at += body.size();
    }
    // Bytes after the last counted track give -1. A bare header gives 0, which passes as a cut
    // file but not as a whole one of three tracks.
    return at == file.size() ? tracks : -1;
}

} // namespace

bool IsWholeMidiFile(std::span<const std::uint8_t> file, int trackCount) {
    return ClosedTracks(file, trackCount) == trackCount;
}

bool IsCutMidiFile(std::span<const std::uint8_t> file, int declared) {
    return ClosedTracks(file, declared) >= 0;
}

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace tembrix
