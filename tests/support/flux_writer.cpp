/*
 * Turns fixture tracks into flux and writes that flux as an SCP file or a KryoFlux stream set.
 * FluxOfTracks encodes each track to MFM cells, spoils a copy of them for each revolution, and
 * turns the set cells into times between transitions in nanoseconds. Both writers round those
 * times to their own clock with Ticks and split tick counts too long for one value. One random
 * generator runs through all tracks and revolutions, so the order of its draws is part of what a
 * seed stands for.
 */
#include "tests/support/flux_writer.h"

#include <cmath>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

namespace tembrix {

namespace {

// Overwrites four bytes in place, so `out` must already reach `at` + 4; callers make the room
// first.
void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    PutLe32(out, out.size() - 4, value);
}

// The cells one revolution passes under the head, after its harms.
std::vector<std::uint8_t> HarmedCells(const EncodedMfmTrack& track, const FixtureTrack& fixture, unsigned revolution,
                                      const FluxWriteOptions& options, std::mt19937& random) {
    std::vector<std::uint8_t> cells = track.cells;
    for (const FluxHarm& harm : options.harms) {
        if (harm.revolution != revolution || harm.cylinder != fixture.cylinder || harm.head != fixture.head) continue;
        // The size of the track stands for "not found", as no sector's data can start there. When
        // a sector number occurs twice, the later one takes the harm.
        std::size_t start = cells.size();
        for (const auto& [number, at] : track.dataAt)
            if (number == harm.sector) start = at;
        if (start == cells.size()) throw std::invalid_argument("the harm names no sector of its track");
        // A data byte takes 16 cells, a clock and a data cell for each bit, so a harm at byte 2 of
        // 4 bytes covers cells 32 to 95 of the data. The modulo carries a run past the last cell
        // round to the track's start.
        for (std::size_t c = start + harm.byte * 16; c < start + (harm.byte + harm.bytes) * 16; ++c)
            cells[c % cells.size()] = harm.kind == FluxHarmKind::Dropout ? 0 : static_cast<std::uint8_t>(random() & 1);
    }
    return cells;
}

std::vector<double> Intervals(const std::vector<std::uint8_t>& cells, const FluxWriteOptions& options,
                              std::mt19937& random) {
    std::uniform_real_distribution<double> jitter(-options.jitterNs, options.jitterNs);
    std::vector<double> intervals;
    double time = 0;
    double last = 0;
    const double count = static_cast<double>(cells.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // With a drift of 0.01, cells of 2000 ns grow evenly to just under 2020 ns by the end of
        // the revolution.
        time += options.cellNs * (1 + options.drift * static_cast<double>(c) / count);
        if (!cells[c]) continue;
        // Jitter moves this transition but not `time`, so it does not add up along the track.
        // Without jitter nothing is drawn, which leaves the generator to the weak cells.
        const double at = time + (options.jitterNs > 0 ? jitter(random) : 0);
        intervals.push_back(at - last);
        last = at;
    }
    // The revolution ends where it began, so the next starts on the same cell.
    if (!intervals.empty()) intervals.front() += time - last;
    return intervals;
}

// Whole ticks of `tickNs`, rounded where the transitions fall so the error does not add up.
std::vector<std::uint32_t> Ticks(const std::vector<double>& intervals, double tickNs) {
    std::vector<std::uint32_t> ticks;
    ticks.reserve(intervals.size());
    double time = 0;
    std::int64_t done = 0;
    for (const double interval : intervals) {
        time += interval;
        // Intervals of 3.4 ticks end at 3.4, 6.8 and 10.2, rounded to 3, 7 and 10, and give 3, 4
        // and 3 ticks. Rounding each alone would give 9 in all instead of 10.
        const auto at = static_cast<std::int64_t>(std::llround(time / tickNs));
        // No interval becomes zero ticks. `done` counts what was really handed out, so a tick
        // added here is taken back from the intervals after it.
        ticks.push_back(static_cast<std::uint32_t>(std::max<std::int64_t>(at - done, 1)));
        done += ticks.back();
    }
    return ticks;
}

} // namespace

std::vector<TrackFlux> FluxOfTracks(const std::vector<FixtureTrack>& tracks, const FluxWriteOptions& options,
                                    const MfmTrackLayout& layout) {
    std::mt19937 random(options.seed);
    std::vector<TrackFlux> flux;
    for (const FixtureTrack& fixture : tracks) {
        const EncodedMfmTrack encoded = EncodeMfmTrackWithPlaces(fixture, layout);
        TrackFlux track{fixture.cylinder, fixture.head, {}};
        // The weak cells of a revolution are drawn before its jitter, and each revolution draws
        // anew, so a weak run differs from one to the next.
        for (unsigned r = 0; r < options.revolutions; ++r)
            track.revolutions.push_back(Intervals(HarmedCells(encoded, fixture, r, options, random), options, random));
        flux.push_back(std::move(track));
    }
    return flux;
}

std::vector<std::uint8_t> WriteScp(const std::vector<TrackFlux>& flux, const ScpWriteOptions& options) {
    const double tickNs = 25.0 * (options.resolution + 1);
    unsigned lastTrack = 0;
    const auto numberOf = [&](const TrackFlux& track) {
        return options.singleSidedByCylinder ? unsigned{track.cylinder} : track.cylinder * 2u + track.head;
    };
    unsigned revolutions = 0;
    for (const TrackFlux& track : flux) {
        lastTrack = std::max(lastTrack, numberOf(track));
        revolutions = std::max<unsigned>(revolutions, static_cast<unsigned>(track.revolutions.size()));
    }
    // The offset table has a slot for each track number, whether or not the track is present; a
    // slot left at zero marks an absent track.
    const unsigned slots = options.shortTable ? lastTrack + 1 : 168;
    std::vector<std::uint8_t> out(16 + slots * 4, 0);
    out[0] = 'S';
    out[1] = 'C';
    out[2] = 'P';
    out[3] = 0x19; // version
    out[4] = 0x80; // a PC disk
    out[5] = static_cast<std::uint8_t>(revolutions + options.emptyRevolutions);
    out[6] = 0;
    out[7] = static_cast<std::uint8_t>(lastTrack);
    out[8] = static_cast<std::uint8_t>(0x01 | (options.footer ? 0x20 : 0) | 0x80);
    out[9] = 0;
    out[10] = options.singleSidedByCylinder ? 1 : 0;
    out[11] = options.resolution;
    for (const TrackFlux& track : flux) {
        const unsigned number = numberOf(track);
        // The offsets in this track's revolution entries count from here, while the table slot
        // holds the place in the whole file.
        const std::size_t start = out.size();
        PutLe32(out, 16 + number * 4, static_cast<std::uint32_t>(start));
        out.insert(out.end(), {'T', 'R', 'K', static_cast<std::uint8_t>(number)});
        const std::size_t entries = out.size();
        // Room for all the entries comes before any flux data. Those of empty revolutions, or of
        // revolutions this track lacks, stay zero.
        out.resize(out.size() + (revolutions + options.emptyRevolutions) * 12, 0);
        for (std::size_t r = 0; r < track.revolutions.size(); ++r) {
            const std::vector<std::uint32_t> ticks = Ticks(track.revolutions[r], tickNs);
            std::uint32_t indexTime = 0;
            std::uint32_t values = 0;
            const std::size_t dataAt = out.size();
            for (std::uint32_t t : ticks) {
                indexTime += t;
                // A 16-bit value of zero adds 65536 to the value after it: 70000 ticks are written
                // as 0 and 4464, which count as two values.
                for (; t > 0xFFFF; t -= 0x10000, ++values) out.insert(out.end(), {0, 0});
                out.insert(out.end(), {static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t & 0xFF)});
                ++values;
            }
            PutLe32(out, entries + r * 12, indexTime);
            PutLe32(out, entries + r * 12 + 4, values);
            PutLe32(out, entries + r * 12 + 8, static_cast<std::uint32_t>(dataAt - start));
        }
    }
    if (options.footer) {
        // Drive and application fields we do not fill, then the footer's signature.
        out.resize(out.size() + 44, 0);
        out.insert(out.end(), {'F', 'P', 'C', 'S'});
    }
    // Summed last, since it covers the table, the tracks and the footer, and the offsets among
    // them are filled in along the way. The 16 header bytes stay out of it.
    std::uint32_t checksum = 0;
    for (std::size_t i = 16; i < out.size(); ++i) checksum += out[i];
    PutLe32(out, 12, checksum);
    return out;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteKryoFluxSet(const std::vector<TrackFlux>& flux,
                                                                                const std::string& name) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const TrackFlux& track : flux) {
        std::vector<std::uint8_t> out;
        std::uint32_t position = 0; // bytes outside the out-of-band blocks
        const auto block = [&out](std::uint8_t type, const std::vector<std::uint8_t>& payload) {
            out.insert(out.end(), {0x0D, type, static_cast<std::uint8_t>(payload.size() & 0xFF),
                                   static_cast<std::uint8_t>(payload.size() >> 8)});
            out.insert(out.end(), payload.begin(), payload.end());
        };
        // `position` is read at the moment of the call, so a block names the place in the stream
        // where the next flux byte goes.
        const auto positioned = [&position](std::uint32_t second) {
            std::vector<std::uint8_t> payload;
            AppendLe32(payload, position);
            AppendLe32(payload, second);
            return payload;
        };
        const std::string info = fmt::format("name=KryoFlux DiskSystem, version=3.00s, sck={:.7f}, ick={:.7f}",
                                             kStreamSampleHz, kStreamSampleHz / 8);
        block(4, std::vector<std::uint8_t>(info.begin(), info.end()));
        // Stream bytes go through here so that `position` keeps step; out-of-band blocks go
        // through `block`, which leaves it alone.
        const auto emit = [&](std::initializer_list<std::uint8_t> bytes) {
            out.insert(out.end(), bytes);
            position += static_cast<std::uint32_t>(bytes.size());
        };
        const auto index = [&] {
            std::vector<std::uint8_t> payload = positioned(0);
            AppendLe32(payload, 0);
            block(2, payload);
        };
        std::size_t written = 0;
        for (const std::vector<double>& revolution : track.revolutions) {
            index();
            for (std::uint32_t t : Ticks(revolution, 1e9 / kStreamSampleHz)) {
                // Each 0x0B adds 65536 ticks to the flux value that follows it.
                for (; t > 0xFFFF; t -= 0x10000) emit({0x0B});
                // Bytes from 0x0E up stand for themselves and lower ones are opcodes, of which 0
                // to 7 carry the high bits of a two-byte value. So 96 is one byte, 5 becomes 00
                // 05, 300 becomes 01 2C, and 2048 needs the 0x0C form, 0C 08 00.
                if (t >= 0x0E && t <= 0xFF)
                    emit({static_cast<std::uint8_t>(t)});
                else if (t <= 0x7FF)
                    emit({static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t & 0xFF)});
                else
                    emit({0x0C, static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t & 0xFF)});
                // Blocks a board sends among the flux, which a reader must step over.
                if (++written % 5000 == 0) {
                    // No-ops of one and three bytes count towards `position`, though they add no
                    // time.
                    emit({0x08});
                    emit({0x0A, 0, 0});
                    block(1, positioned(0));
                }
            }
        }
        // Closes the last revolution: a reader measures one between two index blocks, so n
        // revolutions need n + 1.
        index();
        block(3, positioned(0));
        out.insert(out.end(), {0x0D, 0x0D, 0x0D, 0x0D});
        files.emplace_back(fmt::format("{}{:02}.{}.raw", name, track.cylinder, track.head), std::move(out));
    }
    return files;
}

} // namespace tembrix
