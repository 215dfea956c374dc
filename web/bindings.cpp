// What the page's script calls: plain objects in, plain objects out, every
// sentence made by the core.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <memory>

#include "conversion/describe.h"
#include "conversion/stored_zip.h"
#include "sound/piano_roll.h"
#include "web/page_input.h"

namespace tembrix {

namespace {

using emscripten::val;

// The open inputs, by the id the script passed to OpenUpload. Being static, the map keeps them
// from one call of the script to the next.
std::map<int, std::unique_ptr<PageInput>>& Inputs() {
    static std::map<int, std::unique_ptr<PageInput>> inputs;
    return inputs;
}

// The memory view only points into the WebAssembly heap; building a Uint8Array from it copies the
// bytes, so the result stays valid after the C++ buffer is freed or the heap grows.
val Bytes(std::span<const std::uint8_t> bytes) {
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

val Strings(const std::vector<std::string>& strings) {
    val array = val::array();
    for (const std::string& text : strings) array.call<void>("push", text);
    return array;
}

// Errors reach the script as an object with an "error" field rather than as an exception.
val Failure(const std::string& message) {
    val result = val::object();
    result.set("error", message);
    return result;
}

// The map keeps ownership: the pointer holds only until the id is closed or opened again.
const PageInput* Find(int id) {
    const auto found = Inputs().find(id);
    return found == Inputs().end() ? nullptr : found->second.get();
}

MidiForm Form(bool formatZero, bool title) {
    return {formatZero, title};
}

val SongRow(const PageSong& song, const ConversionResult& converted) {
    val row = val::object();
    row.set("slot", song.slot);
    row.set("name", song.name);
    row.set("file", song.outcome);
    row.set("messages", Strings(ConversionMessages(converted)));
    // A song that failed to convert still gets its row and messages, but has no "seconds" or
    // "tracks" field.
    if (converted) {
        const PianoRoll roll = BuildPianoRoll(converted->midi, converted->damage);
        row.set("seconds", roll.SecondsAt(roll.lengthTicks));
        row.set("tracks", roll.PlayingTracks());
    }
    return row;
}

// files: [{name, bytes: Uint8Array}]; several are one folder, `folder` its name.
val OpenUpload(int id, const std::string& folder, const val& files) {
    std::vector<UploadedFile> uploads;
    const int count = files["length"].as<int>();
    for (int i = 0; i < count; ++i)
        uploads.push_back({files[i]["name"].as<std::string>(),
                           emscripten::convertJSArrayToNumberVector<std::uint8_t>(files[i]["bytes"])});
    Expected<std::unique_ptr<PageInput>> input = PageInput::Open(folder, std::move(uploads));
    // Returns before the map is touched, so a failed upload leaves an input already open under
    // this id in place.
    if (!input) return Failure(Describe(input.error()));
    val result = val::object();
    result.set("id", id);
    result.set("disk", (*input)->IsDisk());
    result.set("form", (*input)->Form());
    result.set("warnings", Strings((*input)->Warnings()));
    result.set("archive", (*input)->ArchiveName());
    val songs = val::array();
    // Each song is converted here only to fill its row; the result is then dropped, and later
    // calls convert again in the form they ask for.
    for (const PageSong& song : (*input)->Songs())
        songs.call<void>("push", SongRow(song, (*input)->Convert(song.slot, {})));
    result.set("songs", songs);
    // Stored last, because the move empties `input`, which the lines above still read. An earlier
    // input under the same id is destroyed by the assignment.
    Inputs()[id] = std::move(*input);
    return result;
}

val ConvertOneSong(int id, int slot, bool formatZero, bool title) {
    const PageInput* input = Find(id);
    if (!input) return Failure("that file is no longer open");
    const ConversionResult converted = input->Convert(slot, Form(formatZero, title));
    val result = val::object();
    result.set("messages", Strings(ConversionMessages(converted)));
    // A failed conversion is answered with its messages alone: no "file", no "midi" and no "error"
    // field.
    if (!converted) return result;
    result.set("file", converted->destination);
    result.set("midi", Bytes(converted->midi));
    return result;
}

// Every song of the input in one stored zip, under the names --all gives.
val DownloadAll(int id, bool formatZero, bool title) {
    const PageInput* input = Find(id);
    if (!input) return Failure("that file is no longer open");
    std::vector<ConversionReport> converted;
    std::vector<std::string> messages;
    for (const PageSong& song : input->Songs()) {
        ConversionResult result = input->Convert(song.slot, Form(formatZero, title));
        // The messages are taken before the result is moved from below. A song that fails adds its
        // messages but no member, and the rest still go into the zip.
        for (std::string& message : ConversionMessages(result)) messages.push_back(std::move(message));
        if (result) converted.push_back(std::move(*result));
    }
    std::vector<ZipMember> members;
    // Starts only after `converted` has stopped growing, so no reallocation moves the reports
    // while members are made from them.
    for (const ConversionReport& report : converted) members.push_back({report.destination, report.midi});
    const auto zip = StoredZip(members);
    if (!zip) return Failure("the songs are too many or too large for one zip archive");
    val result = val::object();
    result.set("file", input->ArchiveName());
    result.set("zip", Bytes(*zip));
    result.set("messages", Strings(messages));
    return result;
}

// The selected song's roll, its notes flat: track, key, velocity, start, end.
val SongRoll(int id, int slot, bool formatZero, bool title) {
    const PageInput* input = Find(id);
    if (!input) return Failure("that file is no longer open");
    const ConversionResult converted = input->Convert(slot, Form(formatZero, title));
    // Unlike ConvertOneSong, a failed conversion is reported through the "error" field here, as
    // there is no roll to show.
    if (!converted) return Failure(Describe(converted.error()));
    const PianoRoll roll = BuildPianoRoll(converted->midi, converted->damage);
    // Five numbers in a row for each note, so note n begins at index 5 * n: the key of the second
    // note is at index 6. The whole list crosses to the script as one typed array instead of an
    // object per note.
    std::vector<double> notes;
    for (const RollNote& note : roll.notes)
        for (const std::int64_t value :
             {std::int64_t{note.track}, std::int64_t{note.key}, std::int64_t{note.velocity}, note.start, note.end})
            notes.push_back(static_cast<double>(value));
    std::vector<double> bars;
    for (const RollBar& bar : roll.bars) bars.push_back(static_cast<double>(bar.tick));
    val damage = val::array();
    for (const RollDamage& place : roll.damage) {
        val mark = val::object();
        mark.set("tick", static_cast<double>(place.tick));
        mark.set("track", place.track);
        mark.set("what", place.what);
        damage.call<void>("push", mark);
    }
    val result = val::object();
    result.set("division", roll.division);
    // Given as a double, the script's ordinary number type, which holds whole ticks exactly up to
    // 2^53.
    result.set("lengthTicks", static_cast<double>(roll.lengthTicks));
    result.set("lowestKey", roll.LowestKey());
    result.set("highestKey", roll.HighestKey());
    result.set("trackNames", Strings(roll.trackNames));
    // The new array is a copy, as in Bytes; it has to be, since `notes` is gone once this function
    // returns.
    result.set("notes", val::global("Float64Array").new_(emscripten::typed_memory_view(notes.size(), notes.data())));
    result.set("bars", val::global("Float64Array").new_(emscripten::typed_memory_view(bars.size(), bars.data())));
    result.set("damage", damage);
    result.set("problem", roll.problem);
    return result;
}

void CloseUpload(int id) {
    // Erasing the entry destroys the input it owns; an id that is not open is simply ignored.
    Inputs().erase(id);
}

} // namespace

// The quoted names are the ones the script calls, so changing one breaks the page, while the C++
// functions can be renamed freely. Arguments are matched by position, which makes the parameter
// order part of the interface too.
EMSCRIPTEN_BINDINGS(tembrix) {
    emscripten::function("openUpload", &OpenUpload);
    emscripten::function("convertSong", &ConvertOneSong);
    emscripten::function("downloadAll", &DownloadAll);
    emscripten::function("songRoll", &SongRoll);
    emscripten::function("closeUpload", &CloseUpload);
}

} // namespace tembrix
