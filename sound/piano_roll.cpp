/*
 * Turns MIDI bytes into notes, tempos, signatures, bars and damage marks, all placed in ticks.
 * ReadMidiFile drives a RollBuilder, which appends to the roll as events arrive and remembers
 * where each track ended. BuildPianoRoll then sorts the events, derives the bars from the sorted
 * signatures and the final length, and puts damage at the remembered track ends.
 */
#include "sound/piano_roll.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "conversion/describe.h"
#include "conversion/midi_file_reader.h"
#include "sound/damage_places.h"

namespace tembrix {

namespace {

constexpr std::uint8_t kTrackName = 0x03;

class RollBuilder final : public MidiFileVisitor {
public:
    explicit RollBuilder(PianoRoll& roll) : roll_(roll) {}

    void Header(int, int, int ticksPerQuarter) override { roll_.division = ticksPerQuarter; }

    void ChannelEvent(int track, std::int64_t tick, std::uint8_t status, std::uint8_t key,
                      std::uint8_t velocity) override {
        const int kind = status & 0xF0, channel = status & 0x0F;
        if (kind != 0x80 && kind != 0x90) return;
        std::deque<std::size_t>& sounding = sounding_[{channel, key}];
        // A note-on with velocity 0 counts as a note-off, as MIDI allows, and takes the other
        // branch.
        if (kind == 0x90 && velocity > 0) {
            sounding.push_back(roll_.notes.size());
            roll_.notes.push_back({track, channel, key, velocity, tick, tick});
        } else if (!sounding.empty()) {
            // A note-off ends the oldest note still sounding on its key.
            roll_.notes[sounding.front()].end = tick;
            sounding.pop_front();
        }
    }

    void MetaEvent(int track, std::int64_t tick, std::uint8_t type, std::span<const std::uint8_t> data) override {
        Named(track);
        // The first non-empty name wins; a later one does not replace it.
        if (type == kTrackName && roll_.trackNames[static_cast<std::size_t>(track)].empty())
            roll_.trackNames[static_cast<std::size_t>(track)].assign(data.begin(), data.end());
        else if (const std::optional<std::uint32_t> tempo = TempoOf(type, data))
            roll_.tempos.push_back({tick, *tempo});
        else if (const std::optional<MidiTimeSignature> signature = TimeSignatureOf(type, data))
            roll_.timeSignatures.push_back({tick, signature->numerator, signature->denominator});
    }

    void TrackEnd(int track, std::int64_t tick) override {
        Named(track);
        // The map's key has no track in it, so every note still sounding is closed here; one left
        // over could be ended by another track's note-off.
        for (auto& [where, sounding] : sounding_) {
            for (const std::size_t note : sounding) roll_.notes[note].end = tick;
            sounding.clear();
        }
        // Grows but never shrinks. If track 3 ends first, there are four entries and tracks 0 to 2
        // stay at 0 until their own ends arrive.
        trackEnds_.resize(std::max(trackEnds_.size(), static_cast<std::size_t>(track) + 1), 0);
        trackEnds_[static_cast<std::size_t>(track)] = tick;
        roll_.lengthTicks = std::max(roll_.lengthTicks, tick);
    }

    const std::vector<std::int64_t>& TrackEnds() const { return trackEnds_; }

private:
    void Named(int track) {
        if (roll_.trackNames.size() <= static_cast<std::size_t>(track))
            roll_.trackNames.resize(static_cast<std::size_t>(track) + 1);
    }

    PianoRoll& roll_;
    // Indices into the roll's notes by channel and key, oldest first. They stay right while the
    // vector grows, but not once the notes are sorted.
    std::map<std::pair<int, int>, std::deque<std::size_t>> sounding_;
    std::vector<std::int64_t> trackEnds_;
};

// Bar lines from the time signatures, 4/4 until the first one.
std::vector<RollBar> Bars(const PianoRoll& roll) {
    std::vector<RollBar> bars;
    std::int64_t barLength = 4 * static_cast<std::int64_t>(roll.division);
    std::size_t next = 0;
    // A roll of no length still gets one bar, at tick 0.
    for (std::int64_t tick = 0; tick < std::max<std::int64_t>(roll.lengthTicks, 1);) {
        // A signature takes effect at the bar it falls in or on.
        while (next < roll.timeSignatures.size() && roll.timeSignatures[next].tick <= tick) {
            const RollTimeSignature& signature = roll.timeSignatures[next++];
            // At 96 ticks a quarter, 6/8 gives 4 * 96 * 6 / 8 = 288 ticks.
            if (signature.denominator > 0 && signature.numerator > 0)
                barLength = 4 * static_cast<std::int64_t>(roll.division) * signature.numerator / signature.denominator;
        }
        bars.push_back({tick, static_cast<int>(bars.size()) + 1});
        // At least one tick, or the loop would never end. At 96 ticks a quarter, a 3/4 at tick 480
        // cuts short the 4/4 bar begun at 384, and the next bar starts at 480.
        std::int64_t following = tick + std::max<std::int64_t>(barLength, 1);
        // A signature in the middle of a bar starts a bar of its own.
        if (next < roll.timeSignatures.size() && roll.timeSignatures[next].tick < following)
            following = roll.timeSignatures[next].tick;
        tick = following;
    }
    return bars;
}

} // namespace

int PianoRoll::LowestKey() const {
    if (notes.empty()) return -1;
    return std::min_element(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.key < b.key; })
        ->key;
}

int PianoRoll::HighestKey() const {
    if (notes.empty()) return -1;
    return std::max_element(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.key < b.key; })
        ->key;
}

// Adds up the stretches between tempos, which must be in tick order. At 96 ticks a quarter with a
// tempo of 250000 at tick 192, tick 288 comes at 1.0 + 0.25 = 1.25 seconds.
double PianoRoll::SecondsAt(std::int64_t tick) const {
    if (division <= 0) return 0;
    double seconds = 0;
    std::int64_t from = 0;
    std::uint32_t microseconds = 500000;
    for (const RollTempo& tempo : tempos) {
        if (tempo.tick >= tick) break;
        seconds += static_cast<double>(tempo.tick - from) * microseconds / 1e6 / division;
        from = tempo.tick;
        microseconds = tempo.microseconds;
    }
    return seconds + static_cast<double>(tick - from) * microseconds / 1e6 / division;
}

int PianoRoll::PlayingTracks() const {
    std::vector<int> tracks;
    for (const RollNote& note : notes) tracks.push_back(note.track);
    std::sort(tracks.begin(), tracks.end());
    return static_cast<int>(std::unique(tracks.begin(), tracks.end()) - tracks.begin());
}

PianoRoll BuildPianoRoll(std::span<const std::uint8_t> midi, const DamageList& damage) {
    PianoRoll roll;
    RollBuilder builder(roll);
    roll.problem = ReadMidiFile(midi, builder);

    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Stable, so of several tempos at one tick the last one read stays last and holds from there
    // on; the same goes for signatures.
    std::stable_sort(roll.tempos.begin(), roll.tempos.end(), byTick);
    std::stable_sort(roll.timeSignatures.begin(), roll.timeSignatures.end(), byTick);
    std::stable_sort(roll.notes.begin(), roll.notes.end(), [](const RollNote& a, const RollNote& b) {
        return std::tie(a.start, a.track, a.key) < std::tie(b.start, b.track, b.key);
    });
    roll.bars = Bars(roll);
    for (const Damage& place : DamagedTracks(damage)) {
        const auto track = static_cast<std::size_t>(place.track);
        // A track beyond the last one whose end was read has no tick to mark.
        if (track < builder.TrackEnds().size())
            roll.damage.push_back({builder.TrackEnds()[track], place.track, DescribeDamage(place)});
    }
    return roll;
}

} // namespace tembrix
