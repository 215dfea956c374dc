#pragma once

#include <string>
#include <string_view>

#include <QString>
#include <qnamespace.h>

#include "disk/song_list.h"

class QListWidget;
class QWidget;

namespace tembrix {

// The song list of a list widget: one item per song, its slot index as the
// item's Qt::UserRole data. A missing disk is told in a message box owned by
// `owner`.
class ListSongList final : public SongList {
public:
    ListSongList(QListWidget* list, QWidget* owner) : list_(list), owner_(owner) {}

    void Reset() override;
    void Append(const std::string& text, int slotIndex) override;
    void ReportMissingDisk(std::string_view message) override;

private:
    QListWidget* list_;
    QWidget* owner_;
};

// A song's name from the directory, as the list shows it.
QString ListedName(std::string_view name);

// The slot index an item of a ListSongList carries.
inline constexpr int SlotIndexRole = Qt::UserRole;

} // namespace tembrix
