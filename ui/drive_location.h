#pragma once

#include <QString>

namespace tembrix {

// Where each drive letter's disk is, for systems without drive letters: the
// settings in memory, loaded from and saved to the profile file's "Drives"
// section (settings.h). Letters match whatever their case, as in the file.

// The disk path for `letter`, to hand to OpenDisk. Empty when it has none,
// as a letter alone finds no disk.
QString ResolveDrivePath(const QString& letter);

// Makes `location` the disk of `letter`; an empty location takes it away.
// Nothing for an empty letter. Memory only: SaveSettings stores it.
void SetDriveLocation(const QString& letter, const QString& location);

} // namespace tembrix
