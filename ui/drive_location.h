#pragma once

#include <QString>

namespace tembrix {

// Where each drive letter's disk is, for systems without drive letters:
// section "Drives" of the profile file, one key per letter, whose value is a
// folder, a disk image or a device (A=/media/floppy, B=/home/me/songs.img).
inline constexpr const char* DrivesSection = "Drives";

// The stored entry for `letter`, as it stands; empty when there is none.
QString StoredDriveLocation(const QString& letter);

// Stores `location` under `letter`; nothing for an empty letter.
bool StoreDriveLocation(const QString& letter, const QString& location);

// The disk path for `letter`, to hand to OpenDisk: its "Drives" entry. Empty
// when there is none, as a letter alone finds no disk.
QString ResolveDrivePath(const QString& letter);

} // namespace tembrix
