// Decoding flux: a 2-revolution SCP of a 720K disk beside a loop that only
// sums its intervals, for the demo disk (nearly all blank sectors) and for
// one filled with songs; and how many spoilt sectors each way of reading
// revolutions gets back.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>

#include "bench/fixture.h"
#include "bench/floor_io.h"
#include "bench/full_disk.h"
#include "bench/temp_folder.h"
#include "disk/image_form.h"
#include "tests/support/flux_writer.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The file's bytes where they lie, so no run pays for a copy.
class ByteCursor final : public ImageReader {
public:
    explicit ByteCursor(const Bytes& bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > bytes_.size() || bytes_.size() - offset < out.size()) return false;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    }

private:
    const Bytes& bytes_;
};

const Bytes& DemoImage() {
    static const Bytes raw = [] {
        std::ifstream in(TEMBRIX_SOURCE_DIR "/examples/demo-disk.img", std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() != 737'280) throw std::runtime_error("examples/demo-disk.img is not a 720K image");
        return bytes;
    }();
    return raw;
}

Bytes TwoRevolutionScpOf(const Bytes& image) {
    return WriteScp(FluxOfTracks(TracksOfRawImage(image, 2, 9), {.revolutions = 2, .jitterNs = 200, .drift = 0.02}));
}

const Bytes& TwoRevolutionScp() {
    static const Bytes scp = TwoRevolutionScpOf(DemoImage());
    return scp;
}

// Sectors of song data, whose runs of cells follow no pattern a branch
// predictor learns, beside the demo disk's blank ones.
struct FilledDisk {
    Bytes image;
    Bytes scp;
};

const FilledDisk& SongFilledScp() {
    static const FilledDisk disk = [] {
        const BenchFolder staging("flux-songs");
        MakeFullDiskImage(staging.Path(), staging.PathOf("full.img"));
        FilledDisk made{ReadWholeFile(staging.PathOf("full.img")), {}};
        if (made.image.size() != 737'280) throw std::runtime_error("the song-filled disk is not a 720K image");
        made.scp = TwoRevolutionScpOf(made.image);
        return made;
    }();
    return disk;
}

// Every sector of `file`'s image, read as a conversion would; the sectors
// that could not be read soundly are counted by status.
SectorMap DecodeAll(const Bytes& file, Bytes& sectors) {
    auto image = OpenImageForm(std::make_unique<ByteCursor>(file));
    if (!image) throw std::runtime_error("the flux fixture does not open");
    sectors.resize(static_cast<std::size_t>((*image)->Size()));
    (*image)->ReadAt(0, sectors);
    return (*image)->Sectors();
}

void TimeDecoding(benchmark::State& state, const Bytes& scp, const Bytes& image) {
    Bytes sectors;
    for (auto _ : state) {
        DecodeAll(scp, sectors);
        benchmark::DoNotOptimize(sectors.data());
    }
    if (sectors != image) state.SkipWithError("the SCP decodes to other sectors than its image");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scp.size()));
}

void DecodeScp(benchmark::State& state) {
    if (const Bytes* scp = Fixture(state, TwoRevolutionScp)) TimeDecoding(state, *scp, DemoImage());
}

void DecodeSongFilledScp(benchmark::State& state) {
    if (const FilledDisk* disk = Fixture(state, SongFilledScp)) TimeDecoding(state, disk->scp, disk->image);
}

std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// What any reader of the file must do at least: find each revolution and
// add up its intervals.
void SumIntervals(benchmark::State& state, const Bytes& file) {
    const unsigned revolutions = file[5];
    std::uint64_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (std::size_t track = 0; track < 168; ++track) {
            const std::uint32_t at = Le32(file, 16 + track * 4);
            if (at == 0) continue;
            for (unsigned r = 0; r < revolutions; ++r) {
                const std::uint32_t count = Le32(file, at + 4 + r * 12 + 4);
                const std::uint8_t* flux = file.data() + at + Le32(file, at + 4 + r * 12 + 8);
                std::uint64_t carry = 0;
                for (std::uint32_t i = 0; i < count; ++i) {
                    const std::uint32_t value = std::uint32_t{flux[2 * i]} << 8 | flux[2 * i + 1];
                    total += value + carry;
                    carry = value == 0 ? carry + 0x10000 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

void SumScpIntervals(benchmark::State& state) {
    if (const Bytes* scp = Fixture(state, TwoRevolutionScp)) SumIntervals(state, *scp);
}

void SumSongFilledScpIntervals(benchmark::State& state) {
    if (const FilledDisk* disk = Fixture(state, SongFilledScp)) SumIntervals(state, disk->scp);
}

BENCHMARK(DecodeScp)->Name("FluxDecode/decode")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SumScpIntervals)->Name("FluxDecode/floor")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeSongFilledScp)->Name("FluxDecode/song-filled/decode")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SumSongFilledScpIntervals)
    ->Name("FluxDecode/song-filled/floor")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A 3-revolution SCP of the demo disk in which every seventh sector is
// spoilt in each revolution with the chance `percent`, at a place of its
// own each time: weak cells a few bytes long, which spoil whatever they
// fall on (a dropout over zeros would leave them zeros).
struct SpoiltDisk {
    Bytes scp;
    std::vector<bool> spoilt; // by sector: in at least one revolution
};

SpoiltDisk MakeSpoiltDisk(unsigned percent) {
    constexpr unsigned kRevolutions = 3;
    std::mt19937 random(percent);
    std::uniform_int_distribution<unsigned> chance(0, 99);
    std::uniform_int_distribution<std::size_t> place(0, 500);
    SpoiltDisk disk;
    disk.spoilt.resize(DemoImage().size() / 512);
    FluxWriteOptions options{.revolutions = kRevolutions, .jitterNs = 200, .drift = 0.02};
    for (std::size_t index = 3; index < DemoImage().size() / 512; index += 7) {
        unsigned hits = 0;
        for (unsigned r = 0; r < kRevolutions; ++r) {
            if (chance(random) >= percent) continue;
            ++hits;
            options.harms.push_back({r, static_cast<std::uint8_t>(index / 18), static_cast<std::uint8_t>(index / 9 % 2),
                                     static_cast<std::uint8_t>(index % 9 + 1), place(random), 4, FluxHarmKind::Weak});
        }
        disk.spoilt[index] = hits > 0;
    }
    disk.scp = WriteScp(FluxOfTracks(TracksOfRawImage(DemoImage(), 2, 9), options));
    return disk;
}

void Recover(benchmark::State& state) {
    const auto percent = static_cast<unsigned>(state.range(0));
    static std::map<unsigned, SpoiltDisk> disks;
    if (!disks.contains(percent)) disks[percent] = MakeSpoiltDisk(percent);
    const SpoiltDisk& disk = disks[percent];
    Bytes sectors;
    SectorMap map;
    for (auto _ : state) map = DecodeAll(disk.scp, sectors);
    std::size_t spoilt = 0;
    std::size_t bestCopy = 0;
    std::size_t merged = 0;
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (!disk.spoilt[i]) {
            if (map[i].status != SectorStatus::Good) state.SkipWithError("a sector no revolution spoilt was not read");
            continue;
        }
        ++spoilt;
        bestCopy += map[i].status == SectorStatus::Good;
        merged += map[i].status == SectorStatus::Recovered;
    }
    state.counters["spoilt"] = static_cast<double>(spoilt);
    state.counters["best copy"] = static_cast<double>(bestCopy);
    state.counters["merged"] = static_cast<double>(merged);
    state.counters["lost"] = static_cast<double>(spoilt - bestCopy - merged);
}

BENCHMARK(Recover)
    ->Name("FluxRecovery/percent")
    ->Arg(40)
    ->Arg(70)
    ->Arg(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
} // namespace tembrix
