#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/discard_sink.h"
#include "engine/midi_output.h"
#include "engine/note_off_queue.h"

namespace tembrix {
namespace {

constexpr std::int64_t kDepths[] = {10, 400, 10000};
constexpr std::int32_t kStep = 6;

// Due times of `depth` notes started one step apart, with gates so mixed that
// each lands somewhere inside the queue rather than at its end.
std::vector<std::int32_t> MixedDueTimes(std::int64_t depth) {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> gate(0, static_cast<std::int32_t>(depth) * kStep);
    std::vector<std::int32_t> due(static_cast<std::size_t>(depth));
    for (std::size_t i = 0; i < due.size(); ++i) due[i] = static_cast<std::int32_t>(i) * kStep + gate(random);
    return due;
}

// Filling an empty queue to `depth`, then one more note-off at that depth.
void QueueNoteOffs(benchmark::State& state) {
    const std::vector<std::int32_t> due = MixedDueTimes(state.range(0));
    for (auto _ : state) {
        NoteOffQueue queue;
        for (const std::int32_t tick : due) QueueNoteOff(queue, tick, 0, 60);
        benchmark::DoNotOptimize(queue.entries.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The track writer's pattern at a steady depth: each step one note-off falls
// due and is written, and one note-on queues its note-off `depth` steps on.
// What the walk costs must not grow with the entries that are not yet due.
void WalkDueNoteOffs(benchmark::State& state) {
    const auto depth = static_cast<std::int32_t>(state.range(0));
    NoteOffQueue queue;
    std::int32_t now = 0;
    for (std::int32_t i = 0; i < depth; ++i) QueueNoteOff(queue, (i + 1) * kStep, 0, static_cast<std::uint8_t>(i));
    DiscardSink sink;
    std::int32_t currentTime = 0;
    for (auto _ : state) {
        now += kStep;
        while (NoteOffEntry* front = FrontNoteOff(queue)) {
            if (front->dueTime > now) break;
            WriteDeltaTime(sink, front->dueTime - currentTime);
            const std::array<std::uint8_t, 3> event = {front->offStatus, front->offKey, 0x40};
            sink.Write(event);
            currentTime = front->dueTime;
            PopNoteOff(queue);
        }
        QueueNoteOff(queue, now + depth * kStep, 0, static_cast<std::uint8_t>(now));
    }
    if (PendingNoteOffs(queue) != static_cast<std::size_t>(depth))
        state.SkipWithError("the queue did not keep its depth");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(QueueNoteOffs)->Name("QueueNoteOff/depth")->ArgsProduct({{std::begin(kDepths), std::end(kDepths)}});
BENCHMARK(WalkDueNoteOffs)->Name("DueNoteWalk/depth")->ArgsProduct({{std::begin(kDepths), std::end(kDepths)}});

} // namespace
} // namespace tembrix
