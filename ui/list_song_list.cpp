#include "list_song_list.h"

#include <QListWidget>

#include "message_box.h"

namespace tembrix {

QString ListedName(std::string_view name) {
    // The sequencer's names are single bytes in no declared encoding;
    // Latin-1 gives every byte a character and never fails.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

void ListSongList::Reset() {
    list_->clear();
}

void ListSongList::Append(const std::string& text, int slotIndex) {
    auto* item = new QListWidgetItem(ListedName(text), list_);
    item->setData(SlotIndexRole, slotIndex);
}

void ListSongList::ReportMissingDisk(std::string_view message) {
    ShowMessageBox(owner_, QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())), QString(),
                   MessageIcon::Stop);
}

} // namespace tembrix
