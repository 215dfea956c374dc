/*
 * Summarises a MIDI file in one pass, then answers questions of time and bars from the summary.
 * SummarizeMidi has ReadMidiFile drive a Summarizer, which fills the MidiSummary it refers to,
 * then checks the track count and sorts the tempo and time signature lists. SecondsAt and BarsAt
 * stop at the first event at or past the tick, so they depend on that order.
 */
#include "cli/midi_summary.h"

#include <algorithm>

#include <fmt/format.h>

#include "conversion/midi_file_reader.h"

namespace tembrix {

namespace {

// Microseconds per quarter note: 60,000,000 / 120.
constexpr std::uint32_t kDefaultTempo = 500000;

// Gathers what info tells from the events of a converted file.
class Summarizer final : public MidiFileVisitor {
public:
    explicit Summarizer(MidiSummary& summary) : summary_(summary) {}

    void Header(int format, int declaredTracks, int ticksPerQuarter) override {
        summary_.format = format;
        summary_.division = ticksPerQuarter;
        declaredTracks_ = declaredTracks;
    }

    void ChannelEvent(int track, std::int64_t tick, std::uint8_t status, std::uint8_t, std::uint8_t velocity) override {
        MidiTrackSummary& summary = Track(track, tick);
        ++summary.channelEvents;
        // The mask drops the channel, so 0x93 is a note-on too. A note-on with velocity 0 means
        // note-off in MIDI and is not counted as a note.
        if ((status & 0xF0) == 0x90 && velocity > 0) ++summary.notes;
    }

    void MetaEvent(int track, std::int64_t tick, std::uint8_t type, std::span<const std::uint8_t> data) override {
        MidiTrackSummary& summary = Track(track, tick);
        switch (type) {
        case 0x03:
            if (summary.name.empty()) summary.name.assign(data.begin(), data.end());
            break;
        case 0x21:
            if (data.size() == 1) summary.port = data[0];
            break;
        default: break;
        }
        if (const std::optional<std::uint32_t> tempo = TempoOf(type, data)) summary_.tempos.push_back({tick, *tempo});
        if (const std::optional<MidiTimeSignature> signature = TimeSignatureOf(type, data))
            summary_.timeSignatures.push_back({tick, signature->numerator, signature->denominator});
    }

    void TrackEnd(int track, std::int64_t tick) override {
        // Called for its effect: a track without events still gets an entry, and endTick moves to
        // the track's end.
        Track(track, tick);
        summary_.lengthTicks = std::max(summary_.lengthTicks, tick);
    }

    int DeclaredTracks() const { return declaredTracks_; }

private:
    // The track's summary, which now reaches `tick`.
    MidiTrackSummary& Track(int track, std::int64_t tick) {
        while (summary_.tracks.size() <= static_cast<std::size_t>(track)) summary_.tracks.emplace_back();
        MidiTrackSummary& summary = summary_.tracks[static_cast<std::size_t>(track)];
        summary.endTick = tick;
        return summary;
    }

    MidiSummary& summary_;
    int declaredTracks_ = 0;
};

} // namespace

MidiSummary SummarizeMidi(std::span<const std::uint8_t> bytes) {
    MidiSummary summary;
    Summarizer summarizer(summary);
    summary.problem = ReadMidiFile(bytes, summarizer);
    const auto tracks = static_cast<int>(summary.tracks.size());
    // A fault the reader found is kept, as it says more than the track count that may follow from
    // it.
    if (summary.problem.empty() && tracks != summarizer.DeclaredTracks())
        summary.problem =
            fmt::format("the header declares {} tracks, the file holds {}", summarizer.DeclaredTracks(), tracks);
    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Stable, so that events on one tick keep their reading order and the last of them takes
    // effect; those before it span no ticks.
    std::stable_sort(summary.tempos.begin(), summary.tempos.end(), byTick);
    std::stable_sort(summary.timeSignatures.begin(), summary.timeSignatures.end(), byTick);
    return summary;
}

double SecondsAt(const MidiSummary& summary, std::int64_t tick) {
    if (summary.division <= 0) return 0;
    double seconds = 0;
    std::int64_t from = 0;
    std::uint32_t tempo = kDefaultTempo;
    for (const TempoEvent& change : summary.tempos) {
        if (change.tick >= tick) break;
        // Ticks times tempo are summed and divided once at the end. With 480 ticks per quarter,
        // 500000 up to tick 960 and 1000000 after it, tick 1440 gives (480,000,000 + 480,000,000)
        // / 480 / 1e6 = 2 seconds.
        seconds += static_cast<double>(change.tick - from) * tempo;
        from = change.tick;
        tempo = change.microseconds;
    }
    seconds += static_cast<double>(tick - from) * tempo;
    return seconds / summary.division / 1e6;
}

double BarsAt(const MidiSummary& summary, std::int64_t tick) {
    if (summary.division <= 0) return 0;
    double bars = 0;
    std::int64_t from = 0;
    double ticksPerBar = 4.0 * summary.division;
    const auto add = [&](std::int64_t to) {
        if (ticksPerBar > 0) bars += static_cast<double>(to - from) / ticksPerBar;
    };
    for (const TimeSignatureEvent& signature : summary.timeSignatures) {
        if (signature.tick >= tick) break;
        add(signature.tick);
        from = signature.tick;
        // In 6/8 with 480 ticks per quarter a bar is 6 * 4 * 480 / 8 = 1440 ticks. A denominator
        // of 0 gives 0, and add then counts no bars until the next signature.
        ticksPerBar = signature.denominator > 0
                          ? static_cast<double>(signature.numerator) * 4.0 * summary.division / signature.denominator
                          : 0;
    }
    add(tick);
    return bars;
}

} // namespace tembrix
