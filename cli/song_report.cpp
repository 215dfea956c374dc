/*
 * Writes what is known of one song, as aligned text or as a JSON document, from the same MIDI
 * summary. Bars, seconds and tempos go through the same helpers for both, so the two differ in
 * rounding and layout but not in how a value is worked out. A tempo at tick 0 is told as the base
 * tempo and left out of the changes; only the first entry of the tempo list is looked at for this.
 */
#include "cli/song_report.h"

#include <algorithm>
#include <iomanip>

#include "cli/disk_text.h"
#include "cli/json_document.h"
#include "cli/path_text.h"
#include "cli/rounded_number.h"
#include "conversion/printable_text.h"

namespace tembrix {

namespace {

// In microseconds a quarter note, so 120 quarter notes a minute: what a Standard MIDI File means
// when it sets no tempo.
constexpr std::uint32_t kDefaultTempo = 500000;

// 1 for the first bar, as musicians count.
std::int64_t BarNumber(const MidiSummary& midi, std::int64_t tick) {
    // The cast cuts off the fraction, and a bar line may come out of BarsAt a hair too low.
    // 3.9999999999 would be told as bar 4; with the small addition it becomes bar 5, as it should.
    return static_cast<std::int64_t>(BarsAt(midi, tick) + 1e-9) + 1;
}

std::vector<TempoEvent> TempoChanges(const MidiSummary& midi) {
    std::vector<TempoEvent> changes = midi.tempos;
    // A first tempo at tick 480, say, stays in the list as a change, and BaseTempo then answers
    // with the default for the stretch before it.
    if (!changes.empty() && changes.front().tick == 0) changes.erase(changes.begin());
    return changes;
}

std::string Denominator(int denominator) {
    // A denominator of zero or less has no meaning in a time signature and shows as "?" in the
    // text; the JSON document gives the number as it is.
    return denominator > 0 ? std::to_string(denominator) : "?";
}

} // namespace

double Bpm(std::uint32_t microseconds) {
    // A minute has 60e6 microseconds, so 500000 gives 120. Zero is answered with 0 to avoid a
    // division by zero.
    return microseconds == 0 ? 0 : 60e6 / microseconds;
}

// The tempo at tick 0 is the song's base tempo; later ones are its changes.
std::uint32_t BaseTempo(const MidiSummary& midi) {
    return !midi.tempos.empty() && midi.tempos.front().tick == 0 ? midi.tempos.front().microseconds : kDefaultTempo;
}

nlohmann::ordered_json BaseTempoJson(const MidiSummary& midi) {
    const std::uint32_t base = BaseTempo(midi);
    // The rounded figure is for reading and the whole number beside it is exact: 700000
    // microseconds give a bpm of 85.71.
    return {{"bpm", RoundedJsonNumber(Bpm(base), 2)}, {"microseconds_per_quarter", base}};
}

nlohmann::ordered_json LengthJson(const MidiSummary& midi) {
    // Three decimals here against two in the text: 12.3456 seconds are 12.346 in JSON and 12.35 in
    // the text.
    return {{"ticks", midi.lengthTicks},
            {"bars", RoundedJsonNumber(BarsAt(midi, midi.lengthTicks), 3)},
            {"seconds", RoundedJsonNumber(SecondsAt(midi, midi.lengthTicks), 3)}};
}

void WriteSongReportText(std::ostream& out, const SongReport& report) {
    const MidiSummary& midi = report.midi;
    // The slot tells a disk's song from a lone song file; the file and form fields are used only
    // when it is set.
    if (report.slot) {
        out << "Song:        slot " << report.slot->slotIndex << " \"" << PrintableText(report.slot->name) << "\" ("
            << report.file << ") on " << report.source << '\n';
        if (!report.form.empty()) out << "Form:        " << report.form << '\n';
    } else {
        out << "Song file:   " << report.source << '\n';
    }
    out << "MIDI file:   format " << midi.format << ", " << midi.tracks.size()
        << (midi.tracks.size() == 1 ? " track\n" : " tracks\n");
    out << "Base tempo:  " << RoundedNumber(Bpm(BaseTempo(midi)), 2) << " quarter notes a minute\n";
    out << "Length:      " << midi.lengthTicks << " ticks, " << RoundedNumber(BarsAt(midi, midi.lengthTicks), 2)
        << " bars, " << RoundedNumber(SecondsAt(midi, midi.lengthTicks), 2) << " seconds\n";

    out << "Time signatures:" << (midi.timeSignatures.empty() ? " none\n" : "\n");
    for (const TimeSignatureEvent& signature : midi.timeSignatures)
        out << "  bar " << BarNumber(midi, signature.tick) << " (tick " << signature.tick
            << "): " << signature.numerator << '/' << Denominator(signature.denominator) << '\n';
    const std::vector<TempoEvent> changes = TempoChanges(midi);
    out << "Tempo changes:" << (changes.empty() ? " none\n" : "\n");
    for (const TempoEvent& change : changes)
        out << "  bar " << BarNumber(midi, change.tick) << " (tick " << change.tick
            << "): " << RoundedNumber(Bpm(change.microseconds), 2) << " quarter notes a minute\n";

    // A song's name on the first track may be longer than "Track 8".
    std::size_t nameWidth = 8;
    // Each name is measured as it will be printed, plus one for a space: a name of 10 characters
    // makes the column 11 wide.
    for (const MidiTrackSummary& track : midi.tracks)
        nameWidth = std::max(nameWidth, PrintableText(track.name).size() + 1);
    const int width = static_cast<int>(nameWidth);
    // setw holds for the next item only, so each cell sets its own width, while left and right
    // stay in force until changed.
    out << "Tracks:\n  " << std::left << std::setw(width) << "TRACK" << std::right << std::setw(6) << "PORT"
        << std::setw(8) << "EVENTS" << std::setw(7) << "NOTES" << '\n';
    for (const MidiTrackSummary& track : midi.tracks)
        out << "  " << std::left << std::setw(width) << PrintableText(track.name) << std::right << std::setw(6)
            << (track.port ? std::to_string(*track.port) : "-") << std::setw(8) << track.channelEvents << std::setw(7)
            << track.notes << '\n';
    out << "Damage:      " << (report.damage.empty() ? "none" : report.damage) << '\n';
}

void WriteSongReportJson(std::ostream& out, const SongReport& report) {
    using Json = nlohmann::ordered_json;
    const MidiSummary& midi = report.midi;
    Json document = JsonDocument();
    // JSON strings have to be UTF-8, so paths and names from the disk are converted on the way in.
    document["source"] = PathAsUtf8(report.source);
    if (report.slot) {
        document["slot"] = report.slot->slotIndex;
        document["name"] = DiskTextAsUtf8(report.slot->name);
        document["file"] = PathAsUtf8(report.file);
        document["form"] = report.form;
    }
    document["format"] = midi.format;
    document["base_tempo"] = BaseTempoJson(midi);
    document["length"] = LengthJson(midi);

    // An ordered_json object keeps its members in a vector, and a new key may move them. Each
    // array reference is therefore filled before the next key is added and not used after that.
    Json& signatures = document["time_signatures"] = Json::array();
    for (const TimeSignatureEvent& signature : midi.timeSignatures)
        signatures.push_back({{"tick", signature.tick},
                              {"bar", BarNumber(midi, signature.tick)},
                              {"numerator", signature.numerator},
                              {"denominator", signature.denominator}});
    Json& changes = document["tempo_changes"] = Json::array();
    for (const TempoEvent& change : TempoChanges(midi))
        changes.push_back({{"tick", change.tick},
                           {"bar", BarNumber(midi, change.tick)},
                           {"bpm", RoundedJsonNumber(Bpm(change.microseconds), 2)},
                           {"microseconds_per_quarter", change.microseconds}});
    Json& tracks = document["tracks"] = Json::array();
    // A track without a port gets null here, where the text table shows "-".
    for (const MidiTrackSummary& track : midi.tracks)
        tracks.push_back({{"name", DiskTextAsUtf8(track.name)},
                          {"port", track.port ? Json(*track.port) : Json()},
                          {"events", track.channelEvents},
                          {"notes", track.notes}});
    document["damage"] = MessageOrNull(report.damage);
    WriteJson(out, document);
}

} // namespace tembrix
