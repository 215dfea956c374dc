/*
 * Times the conversion of the largest songs, from file to file, beside floors that only read the
 * same input and write the same output. The first benchmark to ask for a song builds both overlap
 * variants in a temporary folder, converts each once and holds the result against its pinned
 * checksum. The timed runs then work on those same paths, and the convert benchmarks compare the
 * MIDI file with the kept bytes at the end. Registration runs in a static initializer, because the
 * names and arguments come from a loop.
 */
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/fixture.h"
#include "bench/floor_io.h"
#include "bench/maximal_song.h"
#include "bench/pinned_output.h"
#include "bench/single_runs.h"
#include "bench/temp_folder.h"
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "engine/progress_observer.h"

namespace tembrix {
namespace {

// A maximal song on disk and the MIDI file that it converts to.
struct SongFiles {
    std::string song;
    std::string midi;
    // Lets the floor allocate its read buffer before the timing starts.
    std::uint64_t songSize = 0;
    std::vector<std::uint8_t> midiBytes;
};

const BenchFolder& Folder() {
    static const BenchFolder folder("song");
    return folder;
}

const SongFiles& Files(NoteOverlap overlap) {
    static const auto make = [](NoteOverlap which, const char* name, std::uint64_t pinned) {
        SongFiles files;
        files.song = Folder().PathOf(std::string(name) + ".sng");
        files.midi = Folder().PathOf(std::string(name) + ".mid");
        const std::vector<std::uint8_t> bytes = MaximalSong(which);
        WriteInOneCall(files.song, bytes);
        files.songSize = bytes.size();
        NoProgress silent;
        const ConversionResult result = ConvertSongFile(NativePlatform(), silent, {}, files.song, {files.midi});
        if (!result || result->cancelled || !result->damage.empty())
            throw std::runtime_error("the maximal song does not convert cleanly");
        files.midiBytes = ReadWholeFile(files.midi);
        RequirePinned(std::string("the maximal song, ") + name, Checksum(files.midiBytes), pinned);
        return files;
    };
    // Both variants are built at the first call, whichever one is asked for, so a run of one
    // benchmark still converts and checks the two songs. If make throws, the static stays
    // uninitialized and the next call tries again.
    static const SongFiles none = make(NoteOverlap::None, "no-overlap", kNoOverlapSongChecksum);
    static const SongFiles all = make(NoteOverlap::All, "all-overlap", kAllOverlapSongChecksum);
    return overlap == NoteOverlap::None ? none : all;
}

void ConvertMaximalSong(benchmark::State& state, NoteOverlap overlap) {
    const SongFiles* files = Fixture(state, [overlap]() -> const SongFiles& { return Files(overlap); });
    if (files == nullptr) return;
    NoProgress silent;
    for (auto _ : state) {
        const ConversionResult result = ConvertSongFile(NativePlatform(), silent, {}, files->song, {files->midi});
        if (!result || result->cancelled) state.SkipWithError("the conversion failed");
    }
    // Read once, after the loop, so the comparison stays out of the timing and sees only what the
    // last run left.
    if (ReadWholeFile(files->midi) != files->midiBytes) state.SkipWithError("the MIDI file changed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files->midiBytes.size()));
}

// Durable, the file replaced as the conversion replaces it: through a new
// file, flushed before its rename, and the folder flushed after.
void MaximalSongFloor(benchmark::State& state, NoteOverlap overlap, bool durable) {
    const SongFiles* files = Fixture(state, [overlap]() -> const SongFiles& { return Files(overlap); });
    if (files == nullptr) return;
    std::vector<std::uint8_t> input(files->songSize);
    try {
        for (auto _ : state) {
            ReadInOneCall(files->song, input);
            if (durable)
                ReplaceDurablyInOneCall(files->midi, files->midiBytes);
            else
                WriteInOneCall(files->midi, files->midiBytes);
        }
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files->midiBytes.size()));
}

// Exists for its side effect: it registers three benchmarks for each of the two overlaps, six in
// all, before main starts.
const bool kRegistered = [] {
    for (const auto& [overlap, label] :
         {std::pair{NoteOverlap::None, "no overlap"}, std::pair{NoteOverlap::All, "all overlap"}}) {
        const std::string prefix = std::string("MaximalSong/") + label;
        benchmark::RegisterBenchmark((prefix + "/convert").c_str(), ConvertMaximalSong, overlap)
            ->Apply(OneRunEachRepetition);
        benchmark::RegisterBenchmark((prefix + "/floor, durable").c_str(), MaximalSongFloor, overlap, true)
            ->Apply(OneRunEachRepetition);
        // No flush to wait for here, so the library may choose the number of iterations;
        // wall-clock time still counts, since waiting for I/O uses no CPU time.
        benchmark::RegisterBenchmark((prefix + "/floor").c_str(), MaximalSongFloor, overlap, false)->UseRealTime();
    }
    return true;
}();

} // namespace
} // namespace tembrix
