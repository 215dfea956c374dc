#pragma once

#include <string_view>
#include <vector>

#include <QString>
#include <qnamespace.h>

#include "conversion/song_conversion.h"

class QListWidget;

namespace tembrix {

// Empties `list`, then fills it with `songs` in their order, one item per
// song, its slot index as the item's Qt::UserRole data.
void FillSongList(QListWidget* list, const std::vector<SongSlot>& songs);

// A song's name from the directory, as the list shows it.
QString ListedName(std::string_view name);

// The slot index an item of the list carries.
inline constexpr int SlotIndexRole = Qt::UserRole;

} // namespace tembrix
