#include "list_song_list.h"

#include <QListWidget>

namespace tembrix {

void FillSongList(QListWidget* list, const std::vector<SongSlot>& songs) {
    list->clear();
    for (const SongSlot& song : songs) {
        auto* item = new QListWidgetItem(ListedName(song.name), list);
        item->setData(SlotIndexRole, song.slotIndex);
    }
}

QString ListedName(std::string_view name) {
    // The sequencer's names are single bytes in no declared encoding;
    // Latin-1 gives every byte a character and never fails.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace tembrix
