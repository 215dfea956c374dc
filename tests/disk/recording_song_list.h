#pragma once

#include <string>
#include <utility>
#include <vector>

#include "disk/song_list.h"

namespace tembrix {

using SongItem = std::pair<std::string, int>; // text, slotIndex

// Keeps what FillSongList did, as a list box and message box would show it.
class RecordingSongList final : public SongList {
public:
    void Reset() override {
        items.clear();
        ++resets;
    }
    void Append(const std::string& text, int slotIndex) override { items.emplace_back(text, slotIndex); }
    void ReportMissingDisk(std::string_view message) override { messages.emplace_back(message); }

    std::vector<SongItem> items;
    std::vector<std::string> messages;
    int resets = 0;
};

} // namespace tembrix
