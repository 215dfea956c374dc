/*
 * Opens the songs of a disk and finds the one that a user's text names. DiskSongs passes on the
 * warnings and hands any error back; OpenDiskSongs builds on it and says the error itself.
 * ChooseSong works only on a list of slots and the text, giving its reason through `error`, which
 * ChooseDiskSong then prints after the disk's location.
 */
#include "cli/disk_songs.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/nearest_word.h"

#include "conversion/describe.h"
#include "conversion/disk_names.h"
#include "conversion/printable_text.h"

namespace tembrix {

namespace {

// Takes plain digits only, and three at most, so the value cannot pass 999 or overflow. "007" is
// slot 7, while "1000" and "-1" are not numbers here and are looked up as names.
std::optional<int> SlotNumber(const std::string& text) {
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

std::string SlotNumbers(const std::vector<SongSlot>& slots) {
    std::string list;
    for (const SongSlot& slot : slots) list += (list.empty() ? "" : ", ") + std::to_string(slot.slotIndex);
    return list;
}

template <typename Match>
std::vector<SongSlot> Matching(const std::vector<SongSlot>& slots, Match match) {
    std::vector<SongSlot> found;
    std::copy_if(slots.begin(), slots.end(), std::back_inserter(found), match);
    return found;
}

// What to ask for instead of a name that names no song: the nearest name,
// else the songs there are, when they are few enough to read in a line.
std::string NoSuchSong(const std::vector<SongSlot>& slots, const std::string& choice) {
    constexpr std::size_t kFewSongs = 8;
    std::vector<std::string> names;
    // Kept in the same order as `slots`, so that an index into one serves for the other.
    for (const SongSlot& slot : slots) names.push_back(FoldedSongName(slot.name));
    const std::string error = "no song is named \"" + PrintableText(choice) + "\"";
    if (const std::optional<std::string> nearest = NearestWord(FoldedSongName(choice), names)) {
        // Relies on NearestWord returning one of `names`: any other word would put `at` past the
        // end of `slots`. If several songs share the folded name, the first is suggested.
        const std::size_t at =
            static_cast<std::size_t>(std::find(names.begin(), names.end(), *nearest) - names.begin());
        return error + "; did you mean \"" + PrintableText(slots[at].name) + "\"?";
    }
    if (slots.empty()) return error + "; the disk holds no song";
    if (slots.size() > kFewSongs) return error + "; 'tembrix list DISK' lists its songs";
    std::vector<std::string> songs;
    for (const SongSlot& slot : slots)
        songs.push_back(std::to_string(slot.slotIndex) + " \"" + PrintableText(slot.name) + "\"");
    return error + "; its songs are " + fmt::format("{}", fmt::join(songs, ", "));
}

} // namespace

Expected<DiskConversion> DiskSongs(const CliContext& context, const OpenedDisk& disk) {
    Expected<DiskConversion> songs = disk.Songs();
    if (!songs) {
        if (const std::string own = DescribeDiskWarning(disk.Warnings(), disk.Location()); !own.empty())
            context.Warning(own);
        return songs;
    }
    for (const std::string& warning : DescribeWarnings(*songs)) context.Warning(warning);
    return songs;
}

std::optional<DiskConversion> OpenDiskSongs(const CliContext& context, const OpenedDisk& disk) {
    Expected<DiskConversion> songs = DiskSongs(context, disk);
    if (!songs) {
        context.Error(Describe(songs.error()));
        return std::nullopt;
    }
    return std::move(*songs);
}

std::optional<std::vector<SongSlot>> ReadDiskSongs(const CliContext& context, const OpenedDisk& disk) {
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, disk);
    if (!songs) return std::nullopt;
    return songs->Songs();
}

std::optional<SongSlot> ChooseSong(const std::vector<SongSlot>& slots, const std::string& choice, std::string& error) {
    // Gathered before the number is tried, because a song's name may itself consist of digits.
    const auto exact = Matching(slots, [&](const SongSlot& slot) { return slot.name == choice; });
    if (const std::optional<int> number = SlotNumber(choice)) {
        const auto bySlot = Matching(slots, [&](const SongSlot& slot) { return slot.slotIndex == *number; });
        // With "12" asked for, slot 12 in use and slot 40 holding a song named "12", the choice is
        // ambiguous and refused. If the song named "12" is the one in slot 12, both readings agree
        // and there is no conflict.
        const bool namedToo =
            std::any_of(exact.begin(), exact.end(), [&](const SongSlot& slot) { return slot.slotIndex != *number; });
        if (!bySlot.empty() && namedToo) {
            error = "\"" + PrintableText(choice) + "\" is both slot " + std::to_string(*number) +
                    " and the name of slot " + SlotNumbers(exact) + "; ask by the other one's name or slot";
            return std::nullopt;
        }
        if (!bySlot.empty()) return bySlot.front();
        // When the slot is empty but a song bears these digits as its name, control falls through
        // to the search by name, so "12" finds the song in slot 40.
        if (exact.empty()) {
            error = IsSongSlot(*number) ? "slot " + std::to_string(*number) + " holds no song"
                                        : "there is no slot " + std::to_string(*number) + " (slots are 0 to 119)";
            return std::nullopt;
        }
    }
    // An exact match shuts out the looser ones: "Intro" picks that song even if another is called
    // "INTRO". Two songs with exactly the same name remain ambiguous.
    const auto named = exact.empty() ? SongsNamed(slots, choice) : exact;
    if (named.size() == 1) return named.front();
    if (named.empty())
        error = NoSuchSong(slots, choice);
    else
        error = "\"" + PrintableText(choice) + "\" names several songs, in slots " + SlotNumbers(named) +
                "; ask by slot number";
    return std::nullopt;
}

std::optional<SongSlot> ChooseDiskSong(const CliContext& context, const DiskConversion& songs,
                                       const std::string& choice) {
    std::string error;
    std::optional<SongSlot> slot = ChooseSong(songs.Songs(), choice, error);
    if (!slot) context.Error(songs.Location() + ": " + error);
    return slot;
}

} // namespace tembrix
