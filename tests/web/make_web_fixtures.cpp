// Writes what the page's tests convert beside the command line: generated
// songs (one cut short, one of ports that format 0 cannot keep apart) and the
// demo disk's image in the track-based and flux forms (the KryoFlux set a
// folder of its own). Usage: DEMO.img FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tests/support/flux_writer.h"
#include "tests/support/imd_writer.h"
#include "tests/support/td0_writer.h"
#include "tests/support/track_fixture.h"
#include "tools/demo_song.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

// Four tracks in 3/4 with tempo changes, notes held across bars and a chord.
SongSpec TempoSong() {
    SongSpec song;
    song.baseTempo = 90;
    song.trackOutputs.fill(0x90);
    for (int bar = 0; bar < 6; ++bar) song.measures.push_back({0xF4, 0x00, 3});
    song.setup = AtTicks({{288, TempoChangeRecord(0, 320)}, {864, TempoChangeRecord(0, 192)}, {1728, EndRecord()}});
    for (std::uint8_t t = 0; t < 4; ++t) {
        std::vector<TimedRecord> records = {{0, ProgramChangeRecord(0, t, static_cast<std::uint8_t>(t * 8))}};
        for (std::int32_t tick = 0; tick < 1728; tick += 96 + 48 * t)
            records.push_back(
                {tick, NoteRecord(0, t, static_cast<std::uint8_t>(48 + 7 * t + tick % 12),
                                  static_cast<std::uint8_t>(60 + t * 10), static_cast<std::uint16_t>(200))});
        records.push_back({1728, EndRecord()});
        song.tracks[t] = AtTicks(records);
    }
    return song;
}

// The demo song with its fifth track claiming more bytes than the file holds.
SongSpec CutSong() {
    SongSpec song = DemoSong();
    song.trackPlacements[4].length = 60000;
    return song;
}

// Two tracks on the same channel of different ports: one apart in format 1,
// the same channel in format 0.
SongSpec PortsSong() {
    SongSpec song = TempoSong();
    song.trackOutputs = {0x90, 0xA0, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
    song.tracks[1] = song.tracks[0];
    return song;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::cerr << "make_web_fixtures: cannot write " << path << '\n';
    return static_cast<bool>(out);
}

} // namespace
} // namespace tembrix

int main(int argc, char** argv) {
    using namespace tembrix;
    if (argc != 3) {
        std::cerr << "usage: make_web_fixtures DEMO.img FOLDER\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> raw{std::istreambuf_iterator<char>(in), {}};
    if (raw.size() != 737280) {
        std::cerr << "make_web_fixtures: " << argv[1] << " is not a 720K image\n";
        return 1;
    }
    const std::string folder = argv[2];
    const auto tracks = TracksOfRawImage(raw, 2, 9);
    const bool written = Write(folder + "/tempo.sng", BuildSongFile(TempoSong())) &&
                         Write(folder + "/cut.sng", BuildSongFile(CutSong())) &&
                         Write(folder + "/ports.sng", BuildSongFile(PortsSong())) &&
                         Write(folder + "/demo-disk.imd", WriteImd(tracks)) &&
                         Write(folder + "/demo-disk.td0", WriteTd0(tracks));
    if (!written) return 1;
    const std::vector<TrackFlux> flux = FluxOfTracks(tracks);
    if (!Write(folder + "/demo-disk.scp", WriteScp(flux))) return 1;
    std::filesystem::create_directory(folder + "/demo-kryoflux");
    for (const auto& [name, bytes] : WriteKryoFluxSet(flux))
        if (!Write(folder + "/demo-kryoflux/" + name, bytes)) return 1;
    return 0;
}
