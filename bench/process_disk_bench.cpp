// The whole disk as someone converts it: the command-line tool started once
// per repetition, against a program that does nothing but the same I/O.
#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/disk_conversion.h"
#include "bench/fixture.h"
#include "bench/floor_io.h"
#include "bench/single_runs.h"
#include "bench/temp_folder.h"

namespace tembrix {
namespace {

using FolderFiles = std::map<std::string, std::vector<std::uint8_t>>;

FolderFiles FilesIn(const std::string& folder) {
    FolderFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    return files;
}

struct ProcessDiskFixture {
    std::string cliFolder;
    std::string floorFolder;
    std::vector<std::string> cli;   // the command converting the disk
    std::vector<std::string> floor; // the floor program writing files of the same names and sizes
    std::vector<std::string> safe;  // the same, each file through a temporary name
    std::string durableFolder;
    std::vector<std::string> durable; // the same, flushed as the conversion flushes them
    FolderFiles files;                // what the first conversion wrote
};

// The same names and bytes as the in-process conversion, whose bytes are pinned.
void RequireSameAsInProcess(const FolderFiles& files, const WholeDiskFixture& disk) {
    FolderFiles inProcess;
    for (std::size_t i = 0; i < disk.files.size(); ++i) inProcess[disk.files[i].name] = disk.midiFiles[i];
    if (files != inProcess) throw std::runtime_error("the command line wrote other files than the conversion");
}

const ProcessDiskFixture& ProcessDisk() {
    static const BenchFolder cliOutput("process-midi");
    static const BenchFolder floorOutput("process-floor");
    static const BenchFolder safeOutput("process-safe");
    static const BenchFolder durableOutput("process-durable");
    static const ProcessDiskFixture fixture = [] {
        const WholeDiskFixture& disk = WholeDisk();
        ProcessDiskFixture made;
        made.cliFolder = cliOutput.Path();
        made.cli = {TEMBRIX_CLI, "convert", disk.imagePath, "--all", "-o", made.cliFolder, "--force"};
        RunChild(made.cli);
        made.files = FilesIn(made.cliFolder);
        RequireSameAsInProcess(made.files, disk);
        made.floorFolder = floorOutput.Path();
        made.floor = {TEMBRIX_DISK_FLOOR, disk.imagePath, made.floorFolder};
        made.safe = {TEMBRIX_DISK_FLOOR, "--replace", disk.imagePath, safeOutput.Path()};
        made.durableFolder = durableOutput.Path();
        made.durable = {TEMBRIX_DISK_FLOOR, "--durable", disk.imagePath, made.durableFolder};
        for (const auto& [name, bytes] : made.files) {
            for (std::vector<std::string>* command : {&made.floor, &made.safe, &made.durable}) {
                command->push_back(name);
                command->push_back(std::to_string(bytes.size()));
            }
        }
        // So that its every timed run replaces files, its first one too.
        RunChild(made.safe);
        return made;
    }();
    return fixture;
}

// Times one child per iteration; its CPU times go beside the wall-clock time.
// `emptied`, when given, is emptied before each child, untimed.
bool TimeChildren(benchmark::State& state, const ProcessDiskFixture& disk, const std::vector<std::string>& command,
                  const std::string& emptied = {}) {
    ChildTimes total;
    try {
        for (auto _ : state) {
            if (!emptied.empty()) {
                state.PauseTiming();
                EmptyFolder(emptied);
                state.ResumeTiming();
            }
            const ChildTimes times = RunChild(command);
            total.userSeconds += times.userSeconds;
            total.systemSeconds += times.systemSeconds;
        }
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return false;
    }
    state.counters["user"] = benchmark::Counter(total.userSeconds, benchmark::Counter::kAvgIterations);
    state.counters["sys"] = benchmark::Counter(total.systemSeconds, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(disk.files.size()));
    return true;
}

void ConvertDiskAsProcess(benchmark::State& state) {
    const ProcessDiskFixture* disk = Fixture(state, ProcessDisk);
    // Into an empty folder each time: a second run into the same folder finds
    // every file unchanged and writes nothing, which is not a conversion.
    if (disk != nullptr && TimeChildren(state, *disk, disk->cli, disk->cliFolder) &&
        FilesIn(disk->cliFolder) != disk->files)
        state.SkipWithError("the MIDI files changed");
}

// On the conversion's terms: new files in an emptied folder, not old ones
// truncated and written again.
void DiskFloorAsProcess(benchmark::State& state) {
    if (const ProcessDiskFixture* disk = Fixture(state, ProcessDisk))
        TimeChildren(state, *disk, disk->floor, disk->floorFolder);
}

// What replacing files through temporary names costs by itself, over the
// files of its previous repetition.
void DiskFloorReplacingAsProcess(benchmark::State& state) {
    if (const ProcessDiskFixture* disk = Fixture(state, ProcessDisk)) TimeChildren(state, *disk, disk->safe);
}

// The floor of a conversion that survives a power cut: the same files, into
// an emptied folder, flushed together before their renames and the folder after.
void DiskDurableFloorAsProcess(benchmark::State& state) {
    if (const ProcessDiskFixture* disk = Fixture(state, ProcessDisk))
        TimeChildren(state, *disk, disk->durable, disk->durableFolder);
}

BENCHMARK(ConvertDiskAsProcess)->Name("WholeDisk/process/convert")->Apply(OneRunEachRepetition);
BENCHMARK(DiskDurableFloorAsProcess)->Name("WholeDisk/process/floor, durable")->Apply(OneRunEachRepetition);
BENCHMARK(DiskFloorAsProcess)->Name("WholeDisk/process/floor")->Apply(OneRunEachRepetition);
BENCHMARK(DiskFloorReplacingAsProcess)->Name("WholeDisk/process/floor, replacing")->Apply(OneRunEachRepetition);

} // namespace
} // namespace tembrix
