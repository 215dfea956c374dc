#include "engine/note_off_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tembrix {
namespace {

// Takes every entry off the front the way the track writer's walk does.
std::vector<NoteOffEntry> Drain(NoteOffQueue& queue) {
    std::vector<NoteOffEntry> written;
    while (NoteOffEntry* front = FrontNoteOff(queue)) {
        written.push_back(*front);
        PopNoteOff(queue);
    }
    return written;
}

std::string DueTimesAndKeys(const std::vector<NoteOffEntry>& entries) {
    std::string text;
    for (const NoteOffEntry& e : entries) text += std::to_string(e.dueTime) + "/" + std::to_string(e.offKey) + " ";
    return text;
}

TEST(NoteOffQueue, GivesNoteOffsInDueOrderAndTiesInQueueingOrder) {
    NoteOffQueue queue;
    QueueNoteOff(queue, 10, 0, 1);
    QueueNoteOff(queue, 5, 0, 2);
    QueueNoteOff(queue, 10, 0, 3);
    QueueNoteOff(queue, 7, 0, 4);
    QueueNoteOff(queue, 5, 0, 5);  // behind the pending 5
    QueueNoteOff(queue, -3, 0, 6); // earlier than all
    EXPECT_EQ(DueTimesAndKeys(Drain(queue)), "-3/6 5/2 5/5 7/4 10/1 10/3 ");
    EXPECT_EQ(FrontNoteOff(queue), nullptr);
}

TEST(NoteOffQueue, StatusCarriesTheChannel) {
    NoteOffQueue queue;
    QueueNoteOff(queue, 1, 0, 60);
    QueueNoteOff(queue, 2, 15, 61);
    const std::vector<NoteOffEntry> written = Drain(queue);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].offStatus, 0x80);
    EXPECT_EQ(written[1].offStatus, 0x8F);
    EXPECT_EQ(written[1].offKey, 61);
    EXPECT_EQ(written[1].inUse, 1);
}

// Beyond the old 400 slots nothing is lost, neither the late nor the early,
// and the usual depth does not allocate.
TEST(NoteOffQueue, KeepsEveryNoteOffBeyondFourHundred) {
    NoteOffQueue queue;
    const auto* storage = queue.entries.data();
    for (int i = 0; i < 400; ++i) QueueNoteOff(queue, 1000 + i, 0, static_cast<std::uint8_t>(i % 128));
    EXPECT_EQ(queue.entries.data(), storage);
    QueueNoteOff(queue, 5000, 1, 1); // later than all
    QueueNoteOff(queue, 1399, 1, 2); // ties with the last
    QueueNoteOff(queue, 0, 1, 3);    // earlier than all
    const std::vector<NoteOffEntry> written = Drain(queue);
    ASSERT_EQ(written.size(), 403u);
    EXPECT_EQ(written.front().dueTime, 0);
    EXPECT_EQ(written[400].dueTime, 1399);
    EXPECT_EQ(written[400].offStatus, 0x80);
    EXPECT_EQ(written[401].dueTime, 1399);
    EXPECT_EQ(written[401].offKey, 2);
    EXPECT_EQ(written.back().dueTime, 5000);
}

TEST(NoteOffQueue, DeepQueuesStayInOrder) {
    NoteOffQueue queue;
    // Ten thousand overlapping notes queued latest first, with ties.
    for (int i = 0; i < 10000; ++i) QueueNoteOff(queue, 20000 - 2 * (i / 2), 0, static_cast<std::uint8_t>(i % 2));
    const std::vector<NoteOffEntry> written = Drain(queue);
    ASSERT_EQ(written.size(), 10000u);
    for (std::size_t i = 1; i < written.size(); ++i) {
        ASSERT_LE(written[i - 1].dueTime, written[i].dueTime);
        if (written[i - 1].dueTime == written[i].dueTime) {
            ASSERT_LT(written[i - 1].offKey, written[i].offKey);
        }
    }
}

// A track's pattern: notes of one length, each written as the next starts.
// Written entries make room for new ones; the table never grows for them.
TEST(NoteOffQueue, NotesDueInTheirOrderKeepTheTableAtItsUsualSize) {
    NoteOffQueue queue;
    std::int32_t lastWritten = -1;
    for (std::int32_t tick = 0; tick < 100'000; ++tick) {
        QueueNoteOff(queue, tick + 300, 0, 60);
        NoteOffEntry* front = FrontNoteOff(queue);
        ASSERT_NE(front, nullptr);
        if (front->dueTime > tick) continue;
        ASSERT_GT(front->dueTime, lastWritten);
        lastWritten = front->dueTime;
        PopNoteOff(queue);
    }
    EXPECT_EQ(lastWritten, 100'000 - 1);
    EXPECT_EQ(PendingNoteOffs(queue), 300u);
    EXPECT_EQ(queue.entries.capacity(), NoteOffQueue::kUsualDepth);
}

// Runs of notes in due order broken by notes that end a little earlier, as
// in chords, and by notes that end before all others, walked as the track
// writer walks them, against a plain sorted list. Rests between the runs let
// the queue run empty.
TEST(NoteOffQueue, KeepsDueOrderWhereNotesStopComingInOrder) {
    std::mt19937 random(5);
    NoteOffQueue queue;
    std::vector<std::pair<std::int32_t, std::uint8_t>> model; // due time, key; ties in queueing order
    std::uint8_t key = 0;
    int emptied = 0;
    for (std::int32_t tick = 0; tick < 40'000; tick += 4) {
        emptied += PendingNoteOffs(queue) == 0;
        if (tick % 4000 < 3000) {
            const auto kind = random() % 100;
            const std::int32_t due = tick + (kind == 0   ? static_cast<std::int32_t>(random() % 40)
                                             : kind < 30 ? 600 - static_cast<std::int32_t>(random() % 30)
                                                         : 600);
            QueueNoteOff(queue, due, 0, key);
            model.insert(std::upper_bound(model.begin(), model.end(), due,
                                          [](std::int32_t t, const auto& entry) { return t < entry.first; }),
                         {due, key});
            key = static_cast<std::uint8_t>((key + 1) % 128);
        }
        while (NoteOffEntry* front = FrontNoteOff(queue)) {
            if (front->dueTime > tick) break;
            ASSERT_FALSE(model.empty());
            ASSERT_EQ(front->dueTime, model.front().first);
            ASSERT_EQ(front->offKey, model.front().second);
            model.erase(model.begin());
            PopNoteOff(queue);
        }
        ASSERT_EQ(PendingNoteOffs(queue), model.size());
    }
    EXPECT_GT(emptied, 10);
    const std::vector<NoteOffEntry> rest = Drain(queue);
    ASSERT_EQ(rest.size(), model.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(rest[i].dueTime, model[i].first);
        EXPECT_EQ(rest[i].offKey, model[i].second);
    }
}

} // namespace
} // namespace tembrix
